#pragma once
// Handles that know when they are stale. Anything that outlives a call (a scene reference, a
// cached look-up, a singleton's instance) refers to objects through these, never through a
// raw pointer kept across frames.
#include <cstdint>
#include <string>

namespace dd {

class GameObject;
class Component;

/// A reference to a scene object that resolves to nullptr once the object is destroyed. It
/// names the object's world, so it never resolves into another engine's world.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: implicit, a reference is made from an object
    /// The object, or nullptr when unset or destroyed.
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef&) const = default;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

  private:
    std::uint32_t world_ = 0;  // World::id() of the object's world; 0 is never a world
    std::uint32_t slot_ = 0;   // 0 is never a live slot
    std::uint32_t generation_ = 0;
};

/// A reference to one component, stale when it or its object is destroyed.
class AnyComponentRef {
  public:
    AnyComponentRef() = default;
    AnyComponentRef(const Component* component);  // NOLINT: implicit
    /// The component, or nullptr when unset or destroyed.
    Component* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AnyComponentRef&) const = default;

  private:
    ObjectRef object_;
    std::uint64_t id_ = 0;
};

/// A typed component reference: `ComponentRef<VehicleControl> vehicle;`.
template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(const T* component) : ref_(component) {}  // NOLINT: implicit
    T* get() const { return static_cast<T*>(ref_.get()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ComponentRef&) const = default;
    const AnyComponentRef& untyped() const { return ref_; }

  private:
    AnyComponentRef ref_;
};

/// A template (prefab) file named by its path under scenes/ without extension
/// ("prefabs/FuelTruck").
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace dd
