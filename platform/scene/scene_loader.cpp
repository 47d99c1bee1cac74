#include "platform/scene/scene_loader.h"

#include <map>
#include <memory>

#include "platform/base/json_text.h"
#include "platform/base/math.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"

namespace dd {
namespace {

using json = nlohmann::json;

// The first error of a load; building stops there.
struct LoadError {
    std::string text;
};

// Where in the data we are, for error lines: file, object path, field.
struct Where {
    std::string file;
    std::string objectPath;
};

// Names, paths and keys come from the file and may be of any length: messages quote them cut.
std::string inQuotes(std::string_view text) {
    return "\"" + json_text::clipped(text) + "\"";
}

// The key that names a component's type: "type" as a rule, or "component" for a component
// that has a field called "type" of its own (an ad placement's kind, say), which then reads
// "type" as that field. Null when neither key holds a name.
const char* componentNameKey(const json& c) {
    if (!c.is_object())
        return nullptr;
    for (const char* key : {"component", "type"})
        if (auto it = c.find(key); it != c.end())
            return it->is_string() ? key : nullptr;
    return nullptr;
}

std::string describeWhere(const Where& w, const std::string& field) {
    std::string s = w.file + ": object " + inQuotes(w.objectPath.empty() ? "/" : w.objectPath);
    if (!field.empty())
        s += ", field " + inQuotes(field);
    return s;
}

// Most objects one load may build: templates of templates multiply, and 24 small ones each
// holding two of the next would otherwise build 2^24 objects. The largest scene has a few
// thousand.
constexpr std::size_t kMaxObjectsPerLoad = 100000;

[[noreturn]] void fail(const Where& w, const std::string& field, const std::string& what) {
    throw LoadError{describeWhere(w, field) + ": " + what};
}

class Builder : public FieldContext {
  public:
    Builder(World& world, const SceneManager& scenes, bool allowWorldRefs)
        : world_(world), scenes_(scenes), allowWorldRefs_(allowWorldRefs) {}

    // Builds one object (and its subtree) from data; `base` is the template root for "./" paths.
    GameObject& build(const json& data, Transform* parent, const Where& at, GameObject* base,
                      int depth) {
        if (!data.is_object())
            fail(at, "", "expected an object, got " + json_text::excerpt(data, 40));
        if (depth > 64)
            fail(at, "", "objects nest too deeply (a template that includes itself?)");
        if (created_.size() >= kMaxObjectsPerLoad)
            fail(at, "",
                 "the load builds more than " + std::to_string(kMaxObjectsPerLoad) +
                     " objects (templates that expand too far?)");
        if (data.contains("template"))
            return buildInstance(data, parent, at, depth);

        const std::string name = stringKey(data, "name", at, "GameObject");
        GameObject& object = world_.createDetached(name);
        if (parent)
            object.transform().setParent(parent, false);
        created_.push_back(&object);
        Where here{at.file, at.objectPath + "/" + name};
        applyProperties(object, data, here, /*allowStructure=*/true);

        addComponentsAndChildren(object, data, here, base, depth);
        return object;
    }

    // Builds an object whose "./" references are from itself (a template's root, or a copy).
    GameObject& buildTemplateRoot(const json& data, Transform* parent, const Where& at, int depth) {
        const std::size_t pendingBefore = pending_.size();
        GameObject& root = build(data, parent, at, nullptr, depth);
        for (std::size_t i = pendingBefore; i < pending_.size(); ++i)
            if (!pending_[i].base)
                pending_[i].base = &root;
        return root;
    }

    void resolveObject(const std::string& path, std::function<void(GameObject*)> assign) override {
        pending_.push_back({path, nullptr, std::move(assign), nullptr, where_, field_, base_});
    }

    void resolveComponent(const std::string& path, const TypeInfo& wanted,
                          std::function<void(Component*)> assign) override {
        pending_.push_back({path, &wanted, nullptr, std::move(assign), where_, field_, base_});
    }

    // Resolves every reference once all objects exist.
    void resolveAll(const std::vector<GameObject*>& roots) {
        for (auto& p : pending_) {
            std::string objectPath = p.path;
            std::string typeName;
            if (p.wanted) {
                const auto colon = p.path.rfind(':');
                if (colon != std::string::npos) {
                    objectPath = p.path.substr(0, colon);
                    typeName = p.path.substr(colon + 1);
                }
            }
            GameObject* target = findObject(objectPath, roots, p.base);
            if (!target)
                fail(p.where, p.field, "no object at " + inQuotes(objectPath));
            if (!p.wanted) {
                p.assignObject(target);
                continue;
            }
            Component* found = nullptr;
            if (!typeName.empty()) {
                const TypeInfo* named = TypeRegistry::instance().find(typeName);
                if (!named)
                    fail(p.where, p.field, "unknown component type " + inQuotes(typeName));
                found = target->getComponent(*named);
                if (found && !p.wanted->isInstance(*found))
                    fail(p.where, p.field, inQuotes(typeName) + " is not a " + p.wanted->name);
            } else {
                found = target->getComponent(*p.wanted);
            }
            if (!found)
                fail(p.where, p.field,
                     "no " + json_text::clipped(typeName.empty() ? p.wanted->name : typeName) +
                         " on " + inQuotes(objectPath));
            p.assignComponent(found);
        }
        pending_.clear();
        // With every reference in place, each component type may check its data as a whole.
        for (const auto& [comp, where] : checks_) {
            for (const TypeInfo* ti = &comp->type(); ti; ti = ti->base) {
                if (!ti->check)
                    continue;
                if (FieldProblem problem = ti->check(*comp); !problem.what.empty())
                    fail(where, comp->type().name + "." + problem.field, problem.what);
            }
        }
        checks_.clear();
    }

    const std::vector<GameObject*>& created() const { return created_; }

  private:
    struct Pending {
        std::string path;
        const TypeInfo* wanted;
        std::function<void(GameObject*)> assignObject;
        std::function<void(Component*)> assignComponent;
        Where where;
        std::string field;
        GameObject* base;
    };

    GameObject* findObject(const std::string& path, const std::vector<GameObject*>& roots,
                           GameObject* base) {
        if (path == "." || path.rfind("./", 0) == 0) {
            if (!base)
                return nullptr;
            if (path == ".")
                return base;
            Transform* t = base->transform().find(path.substr(2));
            return t ? &t->gameObject() : nullptr;
        }
        if (GameObject* o = World::findByPath(roots, path))
            return o;
        return allowWorldRefs_ ? world_.findByPath(path) : nullptr;
    }

    // The "components" and "children" lists of an object's data, in that order.
    void addComponentsAndChildren(GameObject& object, const json& data, const Where& here,
                                  GameObject* base, int depth) {
        if (data.contains("components")) {
            const json& comps = data["components"];
            if (!comps.is_array())
                fail(here, "components", "expected a list of components");
            for (const json& c : comps)
                addComponent(object, c, here, base);
        }
        if (data.contains("children")) {
            const json& kids = data["children"];
            if (!kids.is_array())
                fail(here, "children", "expected a list of objects");
            for (const json& k : kids)
                build(k, &object.transform(), here, base, depth + 1);
        }
    }

    static std::string stringKey(const json& data, const char* key, const Where& at,
                                 const char* fallback) {
        if (!data.contains(key))
            return fallback;
        if (!data[key].is_string())
            fail(at, key, "expected a string, got " + json_text::excerpt(data[key]));
        return data[key].get<std::string>();
    }

    template <class V>
    void readValue(V& out, const json& value, const Where& at, const std::string& field) {
        where_ = at;
        field_ = field;
        if (auto err = FieldCodec<V>::write(out, value, *this); !err.empty())
            fail(at, field, err);
    }

    // Object properties; `allowStructure` also accepts the keys that describe structure.
    void applyProperty(GameObject& o, const std::string& key, const json& v, const Where& at) {
        if (key == "name") {
            std::string n;
            readValue(n, v, at, key);
            o.setName(n);
        } else if (key == "tag") {
            std::string t;
            readValue(t, v, at, key);
            o.setTag(t);
        } else if (key == "layer") {
            int layer = 0;
            readValue(layer, v, at, key);
            if (layer < 0 || layer > 31)
                fail(at, key, "expected a layer from 0 to 31");
            o.setLayer(layer);
        } else if (key == "active") {
            bool a = true;
            readValue(a, v, at, key);
            o.setActive(a);
        } else if (key == "position") {
            glm::vec3 p;
            readValue(p, v, at, key);
            o.transform().setLocalPosition(p);
        } else if (key == "rotation") {
            glm::vec3 e;
            readValue(e, v, at, key);
            o.transform().setLocalRotation(math::fromEuler(e));
        } else if (key == "scale") {
            glm::vec3 s;
            readValue(s, v, at, key);
            o.transform().setLocalScale(s);
        } else {
            fail(at, key, "unknown object property");
        }
    }

    void applyProperties(GameObject& o, const json& data, const Where& at, bool allowStructure) {
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name")
                continue;  // set at creation
            if (allowStructure && (key == "components" || key == "children"))
                continue;
            if (key == "//" || key.rfind("_comment", 0) == 0)
                continue;  // notes for authors
            applyProperty(o, key, it.value(), at);
        }
    }

    void addComponent(GameObject& object, const json& c, const Where& at, GameObject* base) {
        const char* nameKey = componentNameKey(c);
        if (!nameKey)
            fail(at, "components",
                 "each component needs a \"type\" (or \"component\") name");
        const std::string typeName = c[nameKey].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || !type->create)
            fail(at, nameKey, "unknown component type " + inQuotes(typeName));
        Component* comp = object.addComponent(*type);
        checks_.emplace_back(comp, at);
        base_ = base;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == nameKey || key == "//")
                continue;
            if (key == "enabled") {
                bool e = true;
                readValue(e, it.value(), at, typeName + ".enabled");
                comp->setEnabled(e);
                continue;
            }
            setField(*comp, key, it.value(), at, base);
        }
    }

    void setField(Component& comp, const std::string& key, const json& value, const Where& at,
                  GameObject* base) {
        const std::string fieldName = comp.type().name + "." + key;
        const FieldInfo* field = comp.type().field(key);
        if (!field)
            fail(at, fieldName, "unknown field");
        where_ = at;
        field_ = fieldName;
        base_ = base;
        if (auto err = field->write(comp, value, *this); !err.empty())
            fail(at, fieldName, err);
    }

    const json& templateData(const std::string& path, const Where& at) {
        auto it = templates_.find(path);
        if (it != templates_.end())
            return it->second;
        std::string err;
        auto parsed = SceneLoader::parseFile(scenes_.templateFileOf(path), err);
        if (!parsed)
            fail(at, "template", err);
        return templates_.emplace(path, std::move(*parsed)).first->second;
    }

    GameObject& buildInstance(const json& data, Transform* parent, const Where& at, int depth) {
        if (!data["template"].is_string())
            fail(at, "template", "expected a template path");
        const std::string path = data["template"].get<std::string>();
        const json& tpl = templateData(path, at);
        Where inside{scenes_.templateFileOf(path), ""};
        GameObject* root = &buildTemplateRoot(tpl, parent, inside, depth + 1);
        Where here{at.file, at.objectPath + "/" + root->name()};
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template" || key == "overrides" || key == "children" ||
                key == "components" || key == "//")
                continue;
            applyProperty(*root, key, it.value(), here);
            if (key == "name")
                here.objectPath = at.objectPath + "/" + root->name();
        }
        if (data.contains("overrides")) {
            const json& ov = data["overrides"];
            if (!ov.is_object())
                fail(here, "overrides", "expected an object of \"path:Type.field\": value");
            for (auto it = ov.begin(); it != ov.end(); ++it)
                applyOverride(*root, it.key(), it.value(), here);
        }
        // Components and children added to this instance only, after the template's own.
        addComponentsAndChildren(*root, data, here, nullptr, depth);
        return *root;
    }

    void applyOverride(GameObject& root, const std::string& key, const json& value,
                       const Where& at) {
        const auto at_ = key.find('@');
        const auto colon = key.find(':');
        const std::string partPath = key.substr(0, std::min(at_, colon));
        Transform* part = partPath.empty() ? &root.transform() : root.transform().find(partPath);
        if (!part)
            fail(at, key, "the template has no part " + inQuotes(partPath));
        Where partWhere{at.file, at.objectPath + (partPath.empty() ? "" : "/" + partPath)};
        if (at_ != std::string::npos && (colon == std::string::npos || at_ < colon)) {
            applyProperty(part->gameObject(), key.substr(at_ + 1), value, partWhere);
            return;
        }
        const auto dot = key.find('.', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || dot == std::string::npos)
            fail(at, key, "an override is \"path:Type.field\" or \"path@property\"");
        const std::string typeName = key.substr(colon + 1, dot - colon - 1);
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type)
            fail(partWhere, key, "unknown component type " + inQuotes(typeName));
        Component* comp = part->gameObject().getComponent(*type);
        if (!comp)
            fail(partWhere, key, "the part has no " + typeName);
        setField(*comp, key.substr(dot + 1), value, partWhere, &root);
    }

    World& world_;
    const SceneManager& scenes_;
    bool allowWorldRefs_;
    std::vector<GameObject*> created_;
    std::vector<Pending> pending_;
    std::vector<std::pair<Component*, Where>> checks_;  // components built, for their type's check
    std::map<std::string, json> templates_;
    Where where_;
    std::string field_;
    GameObject* base_ = nullptr;
};

// Discards what a failed load built; nothing of it entered the world.
void discard(World& world, const Builder& b) {
    // Roots first, then free them: freeing a root frees its subtree, so the list of created
    // objects must not be read past that point.
    std::vector<GameObject*> roots;
    for (GameObject* o : b.created()) {
        const Transform* parent = o->transform().parent();
        if (!parent || parent->gameObject().inWorld())
            roots.push_back(o);
    }
    for (GameObject* r : roots)
        world.discardDetached(*r);
}

// Every way in loads the same way: `build(builder, roots)` builds the detached roots, then
// their references are resolved; on a load error whatever was built is discarded and the
// result carries the error instead.
template <class Build>
SceneLoadResult buildOrDiscard(World& world, const SceneManager& scenes, bool allowWorldRefs,
                               Build&& build) {
    Builder builder(world, scenes, allowWorldRefs);
    SceneLoadResult result;
    try {
        build(builder, result.roots);
        builder.resolveAll(result.roots);
    } catch (const LoadError& e) {
        discard(world, builder);
        return {{}, e.text};
    }
    return result;
}

}  // namespace

SceneLoader::SceneLoader(World& world, const SceneManager& scenes)
    : world_(world), scenes_(scenes) {}

std::optional<json> SceneLoader::parseFile(const std::string& file, std::string& error) {
    const auto text = json_text::readFile(file, error);
    if (!text) {
        error = file + ": cannot be read (" + error + ")";
        return std::nullopt;
    }
    auto parsed = json_text::parse(*text, /*comments=*/true, error);
    if (!parsed)
        error = file + ": " + error;
    return parsed;
}

SceneLoadResult SceneLoader::loadFile(const std::string& file) {
    std::string err;
    auto data = parseFile(file, err);
    if (!data)
        return {{}, err};
    return loadJson(*data, file);
}

SceneLoadResult SceneLoader::loadJson(const json& scene, const std::string& source) {
    return buildOrDiscard(
        world_, scenes_, false, [&](Builder& builder, std::vector<GameObject*>& roots) {
            Where top{source, ""};
            if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
                fail(top, "objects", "a scene file is an object with a list \"objects\"");
            for (auto it = scene.begin(); it != scene.end(); ++it)
                if (it.key() != "objects" && it.key() != "//")
                    fail(top, it.key(), "unknown scene key");
            for (const json& o : scene["objects"])
                roots.push_back(&builder.build(o, nullptr, top, nullptr, 0));
        });
}

SceneLoadResult SceneLoader::instantiateTemplate(const std::string& templatePath,
                                                 Transform* parent) {
    return buildOrDiscard(
        world_, scenes_, true, [&](Builder& builder, std::vector<GameObject*>& roots) {
            Where top{scenes_.templateFileOf(templatePath), ""};
            roots.push_back(
                &builder.build(json{{"template", templatePath}}, parent, top, nullptr, 0));
        });
}

json SceneLoader::describe(const GameObject& object) {
    json o;
    o["name"] = object.name();
    o["tag"] = object.tag();
    o["layer"] = object.layer();
    o["active"] = object.activeSelf();
    const Transform& t = object.transform();
    o["position"] = FieldCodec<glm::vec3>::read(t.localPosition());
    o["rotation"] = FieldCodec<glm::quat>::read(t.localRotation());
    o["scale"] = FieldCodec<glm::vec3>::read(t.localScale());
    json comps = json::array();
    for (const auto& c : object.components()) {
        json cj;
        cj[c->type().field("type") ? "component" : "type"] = c->type().name;
        cj["enabled"] = c->enabled();
        for (const TypeInfo* ti = &c->type(); ti; ti = ti->base)
            for (const auto& f : ti->fields)
                if (!cj.contains(f.name))
                    cj[f.name] = f.read(*c);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    json kids = json::array();
    for (const Transform* child : t.children())
        kids.push_back(describe(child->gameObject()));
    o["children"] = std::move(kids);
    return o;
}

namespace {
// References into the copied subtree become "./" references into the copy.
void relativise(json& j, const std::string& prefix) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == prefix) {
            j = ".";
        } else if (s.rfind(prefix, 0) == 0 &&
                   (s[prefix.size()] == '/' || s[prefix.size()] == ':')) {
            j = "." + s.substr(prefix.size());
        }
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j)
            relativise(e, prefix);
    }
}
void relativiseFields(json& o, const std::string& prefix) {
    for (auto& c : o["components"])
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != componentNameKey(c))
                relativise(it.value(), prefix);
    for (auto& k : o["children"])
        relativiseFields(k, prefix);
}
}  // namespace

SceneLoadResult SceneLoader::copyObject(const GameObject& original, Transform* parent) {
    json data = describe(original);
    relativiseFields(data, original.path());
    auto build = [&](Builder& builder, std::vector<GameObject*>& roots) {
        Where top{"copy of " + original.path(), ""};
        // The copy is its own template root, so "./" references land inside it.
        roots.push_back(&builder.buildTemplateRoot(data, parent, top, 0));
    };
    return buildOrDiscard(world_, scenes_, true, build);
}

}  // namespace dd
