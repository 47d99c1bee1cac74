/*
 * Reads, writes and calls members of components through their registered names, so the caller
 * needs no header of the class. componentOn() and findActive() yield a component or null, and
 * call(), read() and write() accept that null and report it as false or a null value. write()
 * alone needs more machinery: references inside the value are paths, which ImmediateContext
 * resolves against the running world during the write.
 */
#include "gameplay/by_name.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace byname {

namespace {

// Field writes outside scene loading: every reference names a live object by its path.
class ImmediateContext : public dd::FieldContext {
  public:
    void resolveObject(const std::string& path,
                       std::function<void(dd::GameObject*)> assign) override {
        dd::GameObject* o = dd::Engine::current().world().findByPath(path);
        if (!o)
            failed = true;
        // The callback runs on a miss too, with null; the flag is what lets write() report the
        // unresolved path.
        assign(o);
    }
    void resolveComponent(const std::string& path, const dd::TypeInfo& wanted,
                          std::function<void(dd::Component*)> assign) override {
        // A path may carry its own type after a colon: "a/b:T" looks for T on the object "a/b".
        // Without a colon, substr keeps the whole path and the field's wanted type is used.
        const auto colon = path.find(':');
        dd::GameObject* o = dd::Engine::current().world().findByPath(path.substr(0, colon));
        dd::Component* c = nullptr;
        if (o) {
            const dd::TypeInfo* type =
                colon == std::string::npos
                    ? &wanted
                    : dd::TypeRegistry::instance().find(path.substr(colon + 1));
            c = type ? o->getComponent(*type) : nullptr;
        }
        if (!c)
            failed = true;
        assign(c);
    }
    bool failed = false;
};

}  // namespace

dd::Component* componentOn(const dd::GameObject* object, std::string_view type) {
    if (!object)
        return nullptr;
    const dd::TypeInfo* info = dd::TypeRegistry::instance().find(type);
    return info ? object->getComponent(*info) : nullptr;
}

dd::Component* findActive(std::string_view type) {
    const dd::TypeInfo* info = dd::TypeRegistry::instance().find(type);
    return info ? dd::Engine::current().world().findComponentOfType(*info) : nullptr;
}

bool call(dd::Component* component, std::string_view op, const dd::OpArg& arg) {
    if (!component)
        return false;
    // The operation is looked up on the component's own type, so no type name has to be passed
    // along.
    const dd::OpInfo* info = component->type().op(op);
    if (!info)
        return false;
    info->call(*component, arg);
    return true;
}

dd::OpArg number(double value) {
    dd::OpArg a;
    a.kind = dd::OpArg::Kind::Number;
    a.number = value;
    return a;
}

dd::OpArg text(std::string_view value) {
    dd::OpArg a;
    a.kind = dd::OpArg::Kind::String;
    a.text = std::string(value);
    return a;
}

nlohmann::json read(const dd::Component* component, std::string_view field) {
    if (!component)
        return nullptr;
    const dd::FieldInfo* info = component->type().field(field);
    // A missing component or field reads as JSON null, which looks the same as a field whose value
    // is null.
    return info ? info->read(*component) : nlohmann::json(nullptr);
}

bool write(dd::Component* component, std::string_view field, const nlohmann::json& value) {
    if (!component)
        return false;
    const dd::FieldInfo* info = component->type().field(field);
    if (!info)
        return false;
    // A new context for each write, so a failed path from an earlier one cannot affect this
    // result.
    ImmediateContext ctx;
    const std::string error = info->write(*component, value, ctx);
    if (!error.empty()) {
        dd::log::error(component->type().name + "." + std::string(field) + ": " + error);
        return false;
    }
    // An unresolved reference is not logged here, unlike an error string; it shows only as false,
    // after the callback has already received null.
    return !ctx.failed;
}

nlohmann::json pathOf(const dd::GameObject* object) {
    return object ? nlohmann::json(object->path()) : nlohmann::json(nullptr);
}

}  // namespace byname
