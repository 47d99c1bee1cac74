/*
 * Resolves one probe string against the running game and returns what it finds as JSON. The fixed
 * prefixes are tried first; after them, a string with a colon is read as an object path and a
 * component field, and one without as a path alone. Each lookup step that finds nothing ends in
 * null, so a mistyped item does not stop the run.
 */
#include "app/probe.h"

#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"

namespace dd::app {

namespace {

using json = nlohmann::json;

json objectValue(const GameObject& o) {
    json v = json::object();
    v["active"] = o.activeInHierarchy();
    // Whichever components carry these fields (labels, images) report them.
    for (const char* name : {"text", "sprite", "color"}) {
        // The first component that has the field wins, in component order; a field that none of
        // them has leaves its key out of the result.
        for (const auto& c : o.components()) {
            if (const FieldInfo* f = c->type().field(name)) {
                v[name] = f->read(*c);
                break;
            }
        }
    }
    return v;
}

}  // namespace

json probeValue(Engine& engine, const std::string& item) {
    if (item.rfind("pref:", 0) == 0)
        return engine.prefs().value(item.substr(5));
    if (item.rfind("position:", 0) == 0) {
        const GameObject* o = engine.world().findByPath(item.substr(9));
        if (!o)
            return nullptr;
        const glm::vec3 p = o->transform().position();
        return json::array({p.x, p.y, p.z});
    }
    if (item.rfind("static:", 0) == 0) {
        const std::string rest = item.substr(7);
        const auto dot = rest.rfind('.');
        if (dot == std::string::npos)
            return nullptr;
        const TypeInfo* type = TypeRegistry::instance().find(rest.substr(0, dot));
        const StaticInfo* s = type ? type->staticField(rest.substr(dot + 1)) : nullptr;
        return s ? s->read(engine) : json(nullptr);
    }
    // Splitting at the last colon lets a path contain colons: "/A:B:T.f" gives the path "/A:B" and
    // the field "T.f".
    const auto colon = item.rfind(':');
    if (colon == std::string::npos) {
        const GameObject* o = engine.world().findByPath(item);
        return o ? objectValue(*o) : json(nullptr);
    }
    const GameObject* o = engine.world().findByPath(item.substr(0, colon));
    const std::string typeField = item.substr(colon + 1);
    const auto dot = typeField.find('.');
    if (!o || dot == std::string::npos)
        return nullptr;
    const TypeInfo* type = TypeRegistry::instance().find(typeField.substr(0, dot));
    const Component* c = type ? o->getComponent(*type) : nullptr;
    // The field is looked up on the type of the component found, not on the type named in the
    // item.
    const FieldInfo* f = c ? c->type().field(typeField.substr(dot + 1)) : nullptr;
    return f ? f->read(*c) : json(nullptr);
}

}  // namespace dd::app
