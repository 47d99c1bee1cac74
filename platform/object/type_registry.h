#pragma once
// The registry of component types: their names, fields and operations.
//
// Every game component registers itself once, in its .cpp file:
//
//   static const dd::Register<GamePlay> registerGamePlay("GamePlay", [](auto& t) {
//       t.field("currentTaskIndex", &GamePlay::currentTaskIndex);
//       t.op("OnLevelComplete", &GamePlay::OnLevelComplete);
//       t.staticField("vehicleControl", &GamePlay::vehicleControl);
//   });
//
// Fields are what scene files set and what the headless runner's probes read; operations are
// what buttons, scheduled calls (`invoke`) and the runner's `call` action invoke by name.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/base/log.h"
#include "platform/object/component.h"
#include "platform/object/field_codec.h"

namespace dd {

class GameObject;

/// The argument of an operation called by name: nothing, a number, a string or an object.
struct OpArg {
    enum class Kind { None, Number, String, Object };
    Kind kind = Kind::None;
    double number = 0.0;
    std::string text;
    GameObject* object = nullptr;
};

struct FieldInfo {
    std::string name;
    std::function<nlohmann::json(const Component&)> read;
    /// Sets the field from scene data; returns "" or what is wrong with the value.
    std::function<std::string(Component&, const nlohmann::json&, FieldContext&)> write;
};

struct OpInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

/// What a type's check found wrong with a loaded component: the field and the problem
/// (an empty `what` when all is well).
struct FieldProblem {
    std::string field;
    std::string what;
};

struct StaticInfo {
    std::string name;
    /// Its value in this engine (a plain static has one value for every engine).
    std::function<nlohmann::json(Engine&)> read;
};

struct TypeInfo {
    std::string name;  ///< registered name; the C++ name for unregistered test types
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  ///< null for abstract types
    /// True if the component is of this C++ type or derives from it.
    std::function<bool(const Component&)> isInstance;
    std::uint32_t moments = 0;  ///< Moment bits the type overrides
    /// With trigger moments: the one tag of the colliders whose trigger news the type wants
    /// (the physics then pairs its triggers with nothing else); empty: every collider's.
    std::string hearsTriggersOf;
    bool isBehaviour = false;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    const TypeInfo* base = nullptr;  ///< registered base type whose fields and ops are inherited
    /// Checks a component loaded from scene data once every reference of the load is resolved
    /// (a list that is too short, a reference that must be set); null when the type has none.
    std::function<FieldProblem(const Component&)> check;

    /// Look-ups by name search this type, then its base types.
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const StaticInfo* staticField(std::string_view n) const;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();
    /// The type registered under this name, or nullptr.
    const TypeInfo* find(std::string_view name) const;
    /// The entry for a C++ type, made on first use (so unregistered test components work).
    TypeInfo& entry(std::type_index type);
    std::vector<const TypeInfo*> all() const;

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

namespace detail {

template <class T>
std::uint32_t momentsOf() {
    std::uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>)
            m |= kMomentUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>)
            m |= kMomentFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>)
            m |= kMomentLateUpdate;
        using TriggerFn = void (Behaviour::*)(Collider&);
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerFn> ||
                      !std::is_same_v<decltype(&T::onTriggerStay), TriggerFn> ||
                      !std::is_same_v<decltype(&T::onTriggerExit), TriggerFn>)
            m |= kMomentTrigger;
        using CollisionFn = void (Behaviour::*)(const Collision&);
        if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), CollisionFn> ||
                      !std::is_same_v<decltype(&T::onCollisionStay), CollisionFn> ||
                      !std::is_same_v<decltype(&T::onCollisionExit), CollisionFn>)
            m |= kMomentCollision;
        if constexpr (!std::is_same_v<decltype(&T::onApplicationPause), void (Behaviour::*)(bool)>)
            m |= kMomentPause;
    }
    return m;
}

// True if a called-by-name argument converts to the parameter type A; otherwise writes one
// error line naming the operation. A number a parameter cannot hold is refused: converting it
// would be undefined.
template <class A>
bool argFits(const std::string& opName, const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, bool>) {
        if (arg.kind != OpArg::Kind::Number)
            return true;  // no number given: the parameter gets 0
        const double n = arg.number;
        bool fits = false;
        if constexpr (std::is_integral_v<D>) {
            // Conversion cuts toward zero, so anything above min - 1 and below max + 1 fits.
            using L = std::numeric_limits<D>;
            const double end = 2.0 * static_cast<double>(L::max() / 2 + 1);
            fits = n > static_cast<double>(L::min()) - 1.0 && n < end;
        } else {
            fits = std::fabs(n) <= static_cast<double>(std::numeric_limits<D>::max());
        }
        if (!fits) {
            log::error("operation \"" + opName + "\": the argument " + std::to_string(n) +
                       " is out of range");
            return false;
        }
    }
    return true;
}

// Converts a called-by-name argument to an operation's parameter type.
template <class A>
std::decay_t<A> convertArg(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return arg.kind == OpArg::Kind::Number ? arg.number != 0.0 : arg.text == "true";
    } else if constexpr (std::is_arithmetic_v<D>) {
        return static_cast<D>(arg.number);
    } else if constexpr (std::is_same_v<D, std::string>) {
        return arg.text;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        return arg.object;
    } else {
        static_assert(sizeof(D) == 0,
                      "operation argument must be a number, bool, string or GameObject*");
    }
}

}  // namespace detail

/// The type of T, made (unnamed) on first use.
template <class T>
TypeInfo& typeOf() {
    static TypeInfo* cached = nullptr;
    if (!cached) {
        TypeInfo& t = TypeRegistry::instance().entry(typeid(T));
        if (t.name.empty()) {
            t.name = typeid(T).name();
            t.moments = detail::momentsOf<T>();
            t.isBehaviour = std::is_base_of_v<Behaviour, T>;
            t.isInstance = [](const Component& c) {
                if constexpr (std::is_same_v<T, Component>) {
                    (void)c;
                    return true;
                } else {
                    return dynamic_cast<const T*>(&c) != nullptr;
                }
            };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                t.create = [] { return std::make_unique<T>(); };
            }
        }
        cached = &t;
    }
    return *cached;
}

/// Builder passed to a registration: declares the fields, operations and statics of T.
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Inherits the fields and operations registered for the base class B.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &typeOf<B>();
        return *this;
    }

    /// A field that scene files may set and probes read.
    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        info_.fields.push_back(
            FieldInfo{name,
                      [member](const Component& c) {
                          return FieldCodec<M>::read(static_cast<const T&>(c).*member);
                      },
                      [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                          return FieldCodec<M>::write(static_cast<T&>(c).*member, j, ctx);
                      }});
        return *this;
    }

    /// A field that scene files may set and probes read, kept outside the component: `at`
    /// gives it (a member that is a reference).
    template <class M>
    TypeBuilder& field(const std::string& name, M& (*at)(T&)) {
        info_.fields.push_back(FieldInfo{
            name,
            [at](const Component& c) {
                return FieldCodec<M>::read(at(const_cast<T&>(static_cast<const T&>(c))));
            },
            [at](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                return FieldCodec<M>::write(at(static_cast<T&>(c)), j, ctx);
            }});
        return *this;
    }

    /// An operation callable by name: `void()` or `void(arg)` with a number, bool, string or
    /// GameObject* argument.
    template <class R, class... A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        info_.ops.push_back(OpInfo{name, [fn, name](Component& c, const OpArg& arg) {
                                       T& self = static_cast<T&>(c);
                                       if constexpr (sizeof...(A) == 0) {
                                           (void)arg;
                                           (self.*fn)();
                                       } else if (detail::argFits<A...>(name, arg)) {
                                           (self.*fn)(detail::convertArg<A...>(arg));
                                       }
                                   }});
        return *this;
    }

    /// A const operation (a query); its result, if any, is dropped when called by name.
    template <class R, class... A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A...) const) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        info_.ops.push_back(OpInfo{name, [fn, name](Component& c, const OpArg& arg) {
                                       const T& self = static_cast<const T&>(c);
                                       if constexpr (sizeof...(A) == 0) {
                                           (void)arg;
                                           (void)(self.*fn)();
                                       } else if (detail::argFits<A...>(name, arg)) {
                                           (void)(self.*fn)(detail::convertArg<A...>(arg));
                                       }
                                   }});
        return *this;
    }

    /// A routine started by name (`StartCoroutine("name")`-style calls and buttons).
    template <class... A>
    TypeBuilder& routine(const std::string& name, Routine (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "routines called by name take at most one argument");
        info_.ops.push_back(OpInfo{name, [fn, name](Component& c, const OpArg& arg) {
                                       T& self = static_cast<T&>(c);
                                       if constexpr (sizeof...(A) == 0) {
                                           (void)arg;
                                           self.startRoutine((self.*fn)());
                                       } else if (detail::argFits<A...>(name, arg)) {
                                           self.startRoutine(
                                               (self.*fn)(detail::convertArg<A...>(arg)));
                                       }
                                   }});
        return *this;
    }

    /// A check of the whole component after a scene load, for rules one field cannot state
    /// alone; a problem fails the load with the file, the object and the field.
    template <class Fn>
    TypeBuilder& check(Fn fn) {
        info_.check = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
        return *this;
    }

    /// The type's trigger moments want only colliders whose object has this tag: the others'
    /// overlaps are never paired (they would be ignored), so they cost no physics work.
    TypeBuilder& hearsTriggersOf(std::string tag) {
        info_.hearsTriggersOf = std::move(tag);
        return *this;
    }

    /// A static of the class that probes read as "static:Type.name".
    template <class V>
    TypeBuilder& staticField(const std::string& name, V* variable) {
        info_.statics.push_back(StaticInfo{
            name,
            [variable](Engine&) { return FieldCodec<std::remove_cv_t<V>>::read(*variable); }});
        return *this;
    }

    /// A game-wide instance (singleton.h) that probes read as "static:Type.name", through the
    /// accessor that names it.
    template <class C>
    TypeBuilder& staticField(const std::string& name, C* (*accessor)(Engine&)) {
        info_.statics.push_back(StaticInfo{name, [accessor](Engine& engine) {
                                               return FieldCodec<ComponentRef<C>>::read(
                                                   ComponentRef<C>(accessor(engine)));
                                           }});
        return *this;
    }

  private:
    TypeInfo& info_;
};

/// Registers T under `name`; declare one static instance per component type.
template <class T>
struct Register {
    template <class Fn>
    Register(const std::string& name, Fn&& describe) {
        TypeInfo& t = typeOf<T>();
        t.name = name;
        TypeBuilder<T> builder(t);
        describe(builder);
    }
};

}  // namespace dd
