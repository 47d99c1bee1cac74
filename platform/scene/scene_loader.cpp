#include "platform/scene/scene_loader.h"

#include <array>
#include <map>
#include <memory>

#include "platform/base/json_document.h"
#include "platform/base/json_text.h"
#include "platform/base/math.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"

namespace dd {
namespace {

using json = nlohmann::json;
using json_text::Document;
using json_text::Value;

// The first error of a load; building stops there.
struct LoadError {
    std::string text;
};

// Where in the data we are, for error lines: the file, and the object's path from the file's
// top as a chain of names up the builder's stack (a town has a hundred thousand objects, and
// only an error writes a path out). The file's name is kept by the load (the scene's source,
// or a template's entry), which outlives every Where.
struct Where {
    const std::string* file;
    const Where* parent = nullptr;
    std::string_view name;  // empty at the file's top

    std::string objectPath() const {
        return parent ? parent->objectPath() + "/" + std::string(name) : std::string(name);
    }
};

// A Where kept after its object is built (for a reference, or a check), written out.
struct KeptWhere {
    const std::string* file;
    // Grows by "/name" as the build descends. It is empty at the top of a file, which
    // describeWhere shows as "/".
    std::string objectPath;

    KeptWhere(const Where& w) : file(w.file), objectPath(w.objectPath()) {}
};

// Names, paths and keys come from the file and may be of any length: messages quote them cut.
std::string inQuotes(std::string_view text) {
    return "\"" + json_text::clipped(text) + "\"";
}

// The key that names a component's type: "type" as a rule, or "component" for a component
// that has a field called "type" of its own (an ad placement's kind, say), which then reads
// "type" as that field. Null when neither key holds a name.
const char* componentNameKey(const Value& c) {
    for (const char* key : {"component", "type"})
        if (const Value name = c.find(key); name.exists())
            return name.isString() ? key : nullptr;
    return nullptr;
}

std::string describeWhere(const KeptWhere& w, std::string_view field) {
    std::string s = *w.file + ": object " + inQuotes(w.objectPath.empty() ? "/" : w.objectPath);
    if (!field.empty())
        s += ", field " + inQuotes(field);
    return s;
}

// Most objects one load may build: templates of templates multiply, and 24 small ones each
// holding two of the next would otherwise build 2^24 objects. The largest scene has a few
// thousand.
constexpr std::size_t kMaxObjectsPerLoad = 100000;

[[noreturn]] void fail(const KeptWhere& w, std::string_view field, const std::string& what) {
    throw LoadError{describeWhere(w, field) + ": " + what};
}

// Plain values read straight from the data. Each returns false for anything its field codec
// would not take as it is; the codec then reads the value, and words the error.
bool plainValue(std::string& out, const Value& v) {
    if (!v.isString())
        return false;
    out = v.str();
    return true;
}
bool plainValue(bool& out, const Value& v) {
    if (!v.isBool())
        return false;
    out = v.boolean();
    return true;
}
bool plainValue(int& out, const Value& v) {
    if (v.kind() != Value::Kind::unsignedInteger && v.kind() != Value::Kind::integer)
        return false;
    const double d = v.number();
    if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
        d > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(d);
    return true;
}
bool plainValue(glm::vec3& out, const Value& v) {
    if (!v.isArray() || v.size() != 3)
        return false;
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) {
        const Value e = v[static_cast<std::size_t>(i)];
        // As detail::readFloat: within a float's range, then narrowed.
        if (!e.isNumber() ||
            !(std::fabs(e.number()) <= static_cast<double>(std::numeric_limits<float>::max())))
            return false;
        r[i] = static_cast<float>(e.number());
    }
    out = r;
    return true;
}

// A JSON file with comments parsed by `parse` (text, comments, error) into its parsed form;
// nullopt with `error` naming the file.
template <class Parse>
auto parseFileWith(const std::string& file, std::string& error, Parse&& parse)
    -> decltype(parse(std::string_view(), true, error)) {
    const auto text = json_text::readFile(file, error);
    if (!text) {
        error = file + ": cannot be read (" + error + ")";
        return std::nullopt;
    }
    auto parsed = parse(*text, /*comments=*/true, error);
    if (!parsed)
        error = file + ": " + error;
    return parsed;
}

// A scene or template file as the builder reads it.
std::optional<Document> parseDocument(const std::string& file, std::string& error) {
    return parseFileWith(file, error, Document::parse);
}

// A component type, or one it derives from, that checks its data as a whole once loaded.
bool checksItsData(const TypeInfo& type) {
    for (const TypeInfo* ti = &type; ti; ti = ti->base)
        if (ti->check)
            return true;
    return false;
}

class Builder : public FieldContext {
  public:
    Builder(World& world, const SceneManager& scenes, bool allowWorldRefs)
        : world_(world), scenes_(scenes), allowWorldRefs_(allowWorldRefs) {}

    // Builds one object (and its subtree) from data; `base` is the template root for "./" paths.
    GameObject& build(const Value& data, Transform* parent, const Where& at, GameObject* base,
                      int depth) {
        if (!data.isObject())
            fail(at, "", "expected an object, got " + json_text::excerpt(data.toJson(), 40));
        if (depth > 64)
            fail(at, "", "objects nest too deeply (a template that includes itself?)");
        if (created_.size() >= kMaxObjectsPerLoad)
            fail(at, "",
                 "the load builds more than " + std::to_string(kMaxObjectsPerLoad) +
                     " objects (templates that expand too far?)");
        if (const Value tpl = data.find("template"); tpl.exists())
            return buildInstance(data, tpl, parent, at, depth);

        const std::string name = stringKey(data, "name", at, "GameObject");
        GameObject& object = world_.createDetached(name);
        if (parent)
            object.transform().setParent(parent, false);
        created_.push_back(&object);
        const Where here{at.file, &at, name};
        applyProperties(object, data, here);

        addComponentsAndChildren(object, data, here, base, depth);
        return object;
    }

    // Builds an object whose "./" references are from itself (a template's root, or a copy).
    GameObject& buildTemplateRoot(const Value& data, Transform* parent, const Where& at,
                                  int depth) {
        const std::size_t pendingBefore = pending_.size();
        GameObject& root = build(data, parent, at, nullptr, depth);
        for (std::size_t i = pendingBefore; i < pending_.size(); ++i)
            if (!pending_[i].base)
                pending_[i].base = &root;
        return root;
    }

    void resolveObject(const std::string& path, std::function<void(GameObject*)> assign) override {
        pending_.push_back(
            {path, nullptr, std::move(assign), nullptr, *where_, fieldName(), base_});
    }

    void resolveComponent(const std::string& path, const TypeInfo& wanted,
                          std::function<void(Component*)> assign) override {
        pending_.push_back(
            {path, &wanted, nullptr, std::move(assign), *where_, fieldName(), base_});
    }

    // Resolves every reference once all objects exist.
    void resolveAll(const std::vector<GameObject*>& roots) {
        for (auto& p : pending_) {
            std::string objectPath = p.path;
            std::string typeName;
            if (p.wanted) {
                // The last colon splits object from type, so object names may hold colons when a
                // type is given: "/A:1/B:Light" becomes "/A:1/B" and "Light". Without a colon the
                // type name stays empty and the field's own type is looked up.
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
                // The component found by name must still be an instance of the wanted type: the
                // codec's callback casts it with static_cast, which would be undefined for an
                // unrelated type.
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
            // Goes from the component's own type up through its bases, so a check on a base type
            // also covers the types derived from it. Overrides are in by now, so a template's
            // values are judged in their final form.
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
        KeptWhere where;
        std::string field;
        GameObject* base;
    };
    // A template file, parsed once per load however many instances it has.
    struct Template {
        std::string file;
        Document data;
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
    void addComponentsAndChildren(GameObject& object, const Value& data, const Where& here,
                                  GameObject* base, int depth) {
        if (const Value comps = data.find("components"); comps.exists()) {
            if (!comps.isArray())
                fail(here, "components", "expected a list of components");
            for (std::size_t i = 0; i < comps.size(); ++i)
                addComponent(object, comps[i], here, base);
        }
        if (const Value kids = data.find("children"); kids.exists()) {
            if (!kids.isArray())
                fail(here, "children", "expected a list of objects");
            for (std::size_t i = 0; i < kids.size(); ++i)
                build(kids[i], &object.transform(), here, base, depth + 1);
        }
    }

    static std::string stringKey(const Value& data, const char* key, const Where& at,
                                 const char* fallback) {
        const Value v = data.find(key);
        if (!v.exists())
            return fallback;
        if (!v.isString())
            fail(at, key, "expected a string, got " + json_text::excerpt(v.toJson()));
        return std::string(v.str());
    }

    // The name of the field being read, for error lines: "Type.field", or a property's key.
    std::string fieldName() const {
        return fieldType_ ? *fieldType_ + "." + std::string(fieldKey_) : std::string(fieldKey_);
    }
    void readingField(const Where& at, const std::string* type, std::string_view key) {
        where_ = &at;
        fieldType_ = type;
        fieldKey_ = key;
    }

    // A field's value for its codec, in a scratch value kept for each kind of value.
    const json& asJson(const Value& value) {
        json& scratch = scratch_[static_cast<std::size_t>(value.kind())];
        value.assignTo(scratch);
        return scratch;
    }

    template <class V>
    void readValue(V& out, const Value& value, const Where& at, const std::string* type,
                   std::string_view key) {
        if (plainValue(out, value))
            return;
        readingField(at, type, key);
        if (auto err = FieldCodec<V>::write(out, asJson(value), *this); !err.empty())
            fail(at, fieldName(), err);
    }

    // Object properties: name, tag, layer, active flag and transform.
    void applyProperty(GameObject& o, std::string_view key, const Value& v, const Where& at) {
        if (key == "name") {
            std::string n;
            readValue(n, v, at, nullptr, key);
            o.setName(n);
        } else if (key == "tag") {
            std::string t;
            readValue(t, v, at, nullptr, key);
            o.setTag(t);
        } else if (key == "layer") {
            int layer = 0;
            readValue(layer, v, at, nullptr, key);
            if (layer < 0 || layer > 31)
                fail(at, key, "expected a layer from 0 to 31");
            o.setLayer(layer);
        } else if (key == "active") {
            bool a = true;
            readValue(a, v, at, nullptr, key);
            o.setActive(a);
        } else if (key == "position") {
            glm::vec3 p;
            readValue(p, v, at, nullptr, key);
            o.transform().setLocalPosition(p);
        } else if (key == "rotation") {
            glm::vec3 e;
            readValue(e, v, at, nullptr, key);
            o.transform().setLocalRotation(math::fromEuler(e));
        } else if (key == "scale") {
            glm::vec3 s;
            readValue(s, v, at, nullptr, key);
            o.transform().setLocalScale(s);
        } else {
            fail(at, key, "unknown object property");
        }
    }

    // The properties of a plain object's data; its name is set at creation, and its
    // components and children are built after.
    void applyProperties(GameObject& o, const Value& data, const Where& at) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::string_view key = data.key(i);
            if (key == "name" || key == "components" || key == "children")
                continue;
            if (key == "//" || key.rfind("_comment", 0) == 0)
                continue;  // notes for authors
            applyProperty(o, key, data.member(i), at);
        }
    }

    void addComponent(GameObject& object, const Value& c, const Where& at, GameObject* base) {
        const char* nameKey = componentNameKey(c);
        if (!nameKey)
            fail(at, "components", "each component needs a \"type\" (or \"component\") name");
        const std::string typeName(c.find(nameKey).str());
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || !type->create)
            fail(at, nameKey, "unknown component type " + inQuotes(typeName));
        Component* comp = object.addComponent(*type);
        if (checksItsData(*type))
            checks_.emplace_back(comp, at);
        base_ = base;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const std::string_view key = c.key(i);
            if (key == nameKey || key == "//")
                continue;
            if (key == "enabled") {
                bool e = true;
                readValue(e, c.member(i), at, &typeName, key);
                comp->setEnabled(e);
                continue;
            }
            setField(*comp, key, c.member(i), at, base);
        }
    }

    void setField(Component& comp, std::string_view key, const Value& value, const Where& at,
                  GameObject* base) {
        const FieldInfo* field = comp.type().field(key);
        readingField(at, &comp.type().name, key);
        if (!field)
            fail(at, fieldName(), "unknown field");
        base_ = base;
        if (auto err = field->write(comp, asJson(value), *this); !err.empty())
            fail(at, fieldName(), err);
    }

    const Template& templateData(const std::string& path, const Where& at) {
        auto it = templates_.find(path);
        if (it != templates_.end())
            return it->second;
        std::string file = scenes_.templateFileOf(path);
        std::string err;
        auto parsed = parseDocument(file, err);
        if (!parsed)
            fail(at, "template", err);
        return templates_.emplace(path, Template{std::move(file), std::move(*parsed)})
            .first->second;
    }

    GameObject& buildInstance(const Value& data, const Value& pathValue, Transform* parent,
                              const Where& at, int depth) {
        if (!pathValue.isString())
            fail(at, "template", "expected a template path");
        const Template& tpl = templateData(std::string(pathValue.str()), at);
        const Where inside{&tpl.file, nullptr, {}};
        GameObject* root = &buildTemplateRoot(tpl.data.root(), parent, inside, depth + 1);
        std::string rootName = root->name();
        Where here{at.file, &at, rootName};
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::string_view key = data.key(i);
            if (key == "template" || key == "overrides" || key == "children" ||
                key == "components" || key == "//")
                continue;
            applyProperty(*root, key, data.member(i), here);
            if (key == "name") {
                rootName = root->name();
                here.name = rootName;
            }
        }
        if (const Value ov = data.find("overrides"); ov.exists()) {
            if (!ov.isObject())
                fail(here, "overrides", "expected an object of \"path:Type.field\": value");
            for (std::size_t i = 0; i < ov.size(); ++i)
                applyOverride(*root, std::string(ov.key(i)), ov.member(i), here);
        }
        // Components and children added to this instance only, after the template's own.
        addComponentsAndChildren(*root, data, here, nullptr, depth);
        return *root;
    }

    void applyOverride(GameObject& root, const std::string& key, const Value& value,
                       const Where& at) {
        const auto at_ = key.find('@');
        const auto colon = key.find(':');
        const std::string partPath = key.substr(0, std::min(at_, colon));
        Transform* part = partPath.empty() ? &root.transform() : root.transform().find(partPath);
        if (!part)
            fail(at, key, "the template has no part " + inQuotes(partPath));
        const Where partWhere = partPath.empty() ? at : Where{at.file, &at, partPath};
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
    // Components built whose type checks its data as a whole, for that check.
    std::vector<std::pair<Component*, KeptWhere>> checks_;
    std::map<std::string, Template, std::less<>> templates_;
    // The field being read, for the references it asks to resolve.
    const Where* where_ = nullptr;
    const std::string* fieldType_ = nullptr;
    std::string_view fieldKey_;
    GameObject* base_ = nullptr;
    std::array<json, static_cast<std::size_t>(Value::Kind::object) + 1> scratch_;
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
    return parseFileWith(file, error, json_text::parse);
}

SceneLoadResult SceneLoader::loadFile(const std::string& file) {
    std::string err;
    auto data = parseDocument(file, err);
    if (!data)
        return {{}, err};
    return loadScene(data->root(), file);
}

SceneLoadResult SceneLoader::loadJson(const json& scene, const std::string& source) {
    const Document data = Document::fromJson(scene);
    return loadScene(data.root(), source);
}

SceneLoadResult SceneLoader::loadScene(const json_text::Value& scene, const std::string& source) {
    return buildOrDiscard(
        world_, scenes_, false, [&](Builder& builder, std::vector<GameObject*>& roots) {
            const Where top{&source, nullptr, {}};
            const Value objects = scene.find("objects");
            if (!objects.isArray())
                fail(top, "objects", "a scene file is an object with a list \"objects\"");
            for (std::size_t i = 0; i < scene.size(); ++i)
                if (scene.key(i) != "objects" && scene.key(i) != "//")
                    fail(top, scene.key(i), "unknown scene key");
            for (std::size_t i = 0; i < objects.size(); ++i)
                roots.push_back(&builder.build(objects[i], nullptr, top, nullptr, 0));
        });
}

SceneLoadResult SceneLoader::instantiateTemplate(const std::string& templatePath,
                                                 Transform* parent) {
    const std::string file = scenes_.templateFileOf(templatePath);
    const Document data = Document::fromJson(json{{"template", templatePath}});
    return buildOrDiscard(world_, scenes_, true,
                          [&](Builder& builder, std::vector<GameObject*>& roots) {
                              const Where top{&file, nullptr, {}};
                              roots.push_back(&builder.build(data.root(), parent, top, nullptr, 0));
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
// A component's type name is left as it is: it never starts with the "/" of a path.
void relativiseFields(json& o, const std::string& prefix) {
    for (auto& c : o["components"])
        for (auto it = c.begin(); it != c.end(); ++it)
            relativise(it.value(), prefix);
    for (auto& k : o["children"])
        relativiseFields(k, prefix);
}
}  // namespace

SceneLoadResult SceneLoader::copyObject(const GameObject& original, Transform* parent) {
    json described = describe(original);
    relativiseFields(described, original.path());
    const Document data = Document::fromJson(described);
    const std::string source = "copy of " + original.path();
    auto build = [&](Builder& builder, std::vector<GameObject*>& roots) {
        const Where top{&source, nullptr, {}};
        // The copy is its own template root, so "./" references land inside it.
        roots.push_back(&builder.buildTemplateRoot(data.root(), parent, top, 0));
    };
    return buildOrDiscard(world_, scenes_, true, build);
}

}  // namespace dd
