#pragma once
// How field values travel between C++ and scene data (JSON): numbers, bools, strings, vectors,
// colours, enums, lists, object and component references, templates.
//
// Scene-file forms:
//   number 1.5        bool true          string "Straight"
//   vector [x, y, z]  (or [x, y] / [x, y, z, w])     quaternion: Euler degrees [x, y, z]
//   colour [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa"
//   enum   its name, "success"          list  [ ... ]
//   object reference     "/Levels/Level1"  (from the scene root), "./Body" (from the template
//                        root), null for none
//   component reference  "/Vehicles/FuelTruck:VehicleControl", or an object path for the first
//                        component of the field's type on it
//   template             "prefabs/FuelTruck"
//   record               {"spring": 35000, "damper": 4500} (a struct; see record_codec.h)
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/color.h"
#include "platform/base/math.h"
#include "platform/object/handle.h"

namespace dd {

struct TypeInfo;
template <class T>
TypeInfo& typeOf();

/// What a field write needs beyond the value: a way to resolve references once the whole
/// scene is built. References are resolved after every object exists, so a field may point at
/// an object that comes later in the file.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    /// Resolves an object path later; `assign` gets the object, and a dangling path is an error.
    virtual void resolveObject(const std::string& path,
                               std::function<void(GameObject*)> assign) = 0;
    /// Resolves "path" or "path:Type" to a component of `wanted` (or a type deriving from it).
    virtual void resolveComponent(const std::string& path, const TypeInfo& wanted,
                                  std::function<void(Component*)> assign) = 0;
    /// Path of an object for reading a reference back ("/A/B"); empty for none.
    static std::string pathOf(const GameObject* object);
};

/// Optional trait: names of an enum's values, for scene files and probes.
/// Specialise: template <> struct EnumNames<GameOverState> { static constexpr std::pair<...> ... }
template <class E>
struct EnumNames;

namespace detail {
std::string expected(const char* what, const nlohmann::json& got);
std::string readColor(const nlohmann::json& j, Color& out);
/// Reads a JSON number into a float; false if it lies beyond a float's range.
bool readFloat(const nlohmann::json& j, float& out);

/// True if the JSON number is a whole number that T can hold. Checked before converting:
/// converting a value T cannot hold is undefined.
template <class T>
bool fitsWhole(const nlohmann::json& j) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned())
        return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>)
            return v >= static_cast<std::int64_t>(L::min()) &&
                   v <= static_cast<std::int64_t>(L::max());
        else
            return v >= 0 && static_cast<std::uint64_t>(v) <= L::max();
    }
    const double d = j.get<double>();
    // max + 1 is a power of two, so it is exact as a double where max itself may not be.
    const double end = 2.0 * static_cast<double>(L::max() / 2 + 1);
    return d == std::floor(d) && d >= static_cast<double>(L::min()) && d < end;
}
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};
}  // namespace detail

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static nlohmann::json read(const bool& v) { return v; }
    static std::string write(bool& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_boolean())
            return detail::expected("a bool", j);
        v = j.get<bool>();
        return "";
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static nlohmann::json read(const T& v) { return v; }
    static std::string write(T& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_number())
            return detail::expected("a number", j);
        if constexpr (std::is_integral_v<T>) {
            if (!detail::fitsWhole<T>(j)) {
                const std::string range = "a whole number from " +
                                          std::to_string(std::numeric_limits<T>::min()) + " to " +
                                          std::to_string(std::numeric_limits<T>::max());
                return detail::expected(range.c_str(), j);
            }
        } else if constexpr (std::is_same_v<T, float>) {
            float f = 0.0f;
            if (!detail::readFloat(j, f))
                return detail::expected("a number within a float's range", j);
            v = f;
            return "";
        }
        v = j.get<T>();
        return "";
    }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json read(const std::string& v) { return v; }
    static std::string write(std::string& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_string())
            return detail::expected("a string", j);
        v = j.get<std::string>();
        return "";
    }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static nlohmann::json read(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
    static std::string write(V& v, const nlohmann::json& j, FieldContext&) {
        if (!j.is_array() || j.size() != N)
            return detail::expected("a vector of numbers", j);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number() || !detail::readFloat(j[i], v[i]))
                return detail::expected("a vector of numbers within a float's range", j);
        }
        return "";
    }
};

template <>
struct FieldCodec<glm::quat> {
    static nlohmann::json read(const glm::quat& q) {
        const glm::vec3 e = math::toEuler(q);
        return {e.x, e.y, e.z};
    }
    static std::string write(glm::quat& q, const nlohmann::json& j, FieldContext& ctx) {
        glm::vec3 e;
        if (auto err = FieldCodec<glm::vec3>::write(e, j, ctx); !err.empty())
            return detail::expected("Euler angles [x, y, z] in degrees", j);
        q = math::fromEuler(e);
        return "";
    }
};

template <>
struct FieldCodec<Color> {
    static nlohmann::json read(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static std::string write(Color& c, const nlohmann::json& j, FieldContext&) {
        return detail::readColor(j, c);
    }
};

template <detail::NamedEnum E>
struct FieldCodec<E> {
    static nlohmann::json read(const E& v) {
        for (const auto& [name, value] : EnumNames<E>::values)
            if (value == v)
                return name;
        return static_cast<long long>(v);
    }
    static std::string write(E& v, const nlohmann::json& j, FieldContext&) {
        if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::values) {
                if (j.get<std::string>() == name) {
                    v = value;
                    return "";
                }
            }
        }
        std::string names;
        for (const auto& [name, value] : EnumNames<E>::values)
            names += (names.empty() ? "" : ", ") + std::string(name);
        return detail::expected(("one of " + names).c_str(), j);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static nlohmann::json read(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::read(e));
        return a;
    }
    static std::string write(std::vector<T>& v, const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_array())
            return detail::expected("a list", j);
        v.clear();
        v.resize(j.size());  // sized first: deferred reference writes keep element addresses
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (auto err = FieldCodec<T>::write(v[i], j[i], ctx); !err.empty())
                return "item " + std::to_string(i) + ": " + err;
        }
        return "";
    }
};

template <>
struct FieldCodec<ObjectRef> {
    static nlohmann::json read(const ObjectRef& r) {
        const GameObject* o = r.get();
        return o ? nlohmann::json(FieldContext::pathOf(o)) : nlohmann::json(nullptr);
    }
    static std::string write(ObjectRef& r, const nlohmann::json& j, FieldContext& ctx) {
        r = ObjectRef();
        if (j.is_null())
            return "";
        if (!j.is_string())
            return detail::expected("an object path", j);
        ctx.resolveObject(j.get<std::string>(), [&r](GameObject* o) { r = ObjectRef(o); });
        return "";
    }
};

template <class T>
struct FieldCodec<ComponentRef<T>> {
    static nlohmann::json read(const ComponentRef<T>& r);
    static std::string write(ComponentRef<T>& r, const nlohmann::json& j, FieldContext& ctx) {
        r = ComponentRef<T>();
        if (j.is_null())
            return "";
        if (!j.is_string())
            return detail::expected("a component path", j);
        ctx.resolveComponent(j.get<std::string>(), typeOf<T>(),
                             [&r](Component* c) { r = ComponentRef<T>(static_cast<T*>(c)); });
        return "";
    }
};

std::string componentPath(const Component* c);

template <class T>
nlohmann::json FieldCodec<ComponentRef<T>>::read(const ComponentRef<T>& r) {
    const T* c = r.get();
    return c ? nlohmann::json(componentPath(c)) : nlohmann::json(nullptr);
}

template <>
struct FieldCodec<TemplateRef> {
    static nlohmann::json read(const TemplateRef& t) {
        return t.empty() ? nlohmann::json(nullptr) : nlohmann::json(t.path);
    }
    static std::string write(TemplateRef& t, const nlohmann::json& j, FieldContext&) {
        if (j.is_null()) {
            t.path.clear();
            return "";
        }
        if (!j.is_string())
            return detail::expected("a template path", j);
        t.path = j.get<std::string>();
        return "";
    }
};

}  // namespace dd
