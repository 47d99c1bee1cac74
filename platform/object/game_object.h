#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and components.
// It is active in the hierarchy when its own flag and every ancestor's flag are set.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/object/transform.h"
#include "platform/object/type_registry.h"

namespace dd {

class World;

class GameObject {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) {
        name_ = std::move(name);
        structureChanged();  // the world's look-ups index objects by name (World::find)
    }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) {
        tag_ = std::move(tag);
        structureChanged();  // the physics pairs triggers by tag (physics::Hearing)
    }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Collision layer, 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Own flag and every ancestor's flag set, and the object is in the world.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag; components of objects that become (in)active get their moments.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    /// False while a loader builds it (detached) and once it has been destroyed.
    bool inWorld() const { return inWorld_; }
    ObjectRef ref() const { return ObjectRef(this); }
    /// "/Root/Child" from the scene root.
    std::string path() const;

    /// Keeps this (root) object when a scene is loaded.
    void markSurvivesLoad();
    bool survivesLoad() const;
    /// True once destroy() was called on it or an ancestor (it goes at the end of the frame).
    bool destroyed() const { return destroyRequested_; }

    /// Adds a component of a registered or unregistered type; it wakes at once on an active object.
    template <class T>
    T& addComponent() {
        auto owned = std::make_unique<T>();
        T& c = *owned;
        attach(std::move(owned), typeOf<T>());
        return c;
    }
    /// Adds a component of a registered type by name; nullptr if no such type.
    Component* addComponent(const TypeInfo& type);

    /// First component of type T (or derived) on this object, enabled or not.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                return t;
        return nullptr;
    }
    /// Every component of type T (or derived) on this object.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                out.push_back(t);
        return out;
    }
    /// First T on this object or its descendants, depth first; inactive ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First T on this object or its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>())
                return c;
        return nullptr;
    }
    /// First component whose type is `type` or derives from it.
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Counts changes to any object's components (and their enabled flags), parent, children,
    /// name, tag or activity and to the world roots, in every world; an answer that depends
    /// only on those (a collider's rigid body, the first active object with a name) stays good
    /// while it holds.
    static std::uint64_t structureRevision() {
        return structureRevision_.load(std::memory_order_relaxed);
    }
    /// Counts the changes of structureRevision() other than activity and enabled flags:
    /// parents, children, components, names, tags and world roots. A collider's rigid body, a
    /// transform's root, whom a trigger pairs with and the world's index of names and tags
    /// depend only on those, and lamps and brake lights switching on and off do not touch them.
    static std::uint64_t hierarchyRevision() {
        return hierarchyRevision_.load(std::memory_order_relaxed);
    }

  private:
    // Atomic because games may run side by side on threads (the career test runs two): a
    // lost increment could hand out a number a cache already holds.
    static void structureChanged() {
        hierarchyRevision_.fetch_add(1, std::memory_order_relaxed);
        structureRevision_.fetch_add(1, std::memory_order_relaxed);
    }
    // An activity or enabled flag changed: the hierarchy stays as it was.
    static void flagsChanged() { structureRevision_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> structureRevision_{0};
    static inline std::atomic<std::uint64_t> hierarchyRevision_{0};
    friend class World;
    friend class Transform;
    friend class ObjectRef;
    friend class Component;
    void attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool inWorld_ = false;  // false while a loader builds it, and after teardown
    bool survivesLoad_ = false;
    bool destroyRequested_ = false;
    bool activeInHierarchy_ = false;  // cached; World::refreshActive keeps it true to the flags
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dd
