#pragma once
// Components and behaviours.
//
// A component belongs to one scene object. A behaviour is a component with logic; the engine
// calls its moments in this order over its life:
//
//   awake        once, when its object is first active in the hierarchy
//   onEnable     each time it becomes enabled on an active object
//   start        once, in the frame after it was first enabled, before its first frame step
//   fixedUpdate  every physics step (0.02 s of scaled time), once started
//   update       every frame, once started
//   lateUpdate   every frame after all frame steps, timers and routines
//   onTrigger*, onCollision*   after each physics step, for contacts of its object's colliders
//                and of the colliders under its object's rigid body
//   onApplicationPause(true/false)   app focus lost / regained
//   onDisable    each time it stops being enabled on an active object (and before destroy)
//   onDestroy    once, when it or its object is destroyed (only if awake ran)
//
// A behaviour that does not override a moment is never called for it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object/handle.h"
#include "platform/object/routine.h"

namespace dd {

class GameObject;
class Transform;
class Engine;
struct TypeInfo;
class Collider;
struct Collision;

/// The world's moment lists: update, fixedUpdate, lateUpdate (World::MomentList).
inline constexpr int kMomentListCount = 3;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    /// The registered type of this component.
    const TypeInfo& type() const { return *type_; }
    /// Unique for the run; used by stale-aware references.
    std::uint64_t id() const { return id_; }

    bool enabled() const { return enabled_; }
    /// Enables or disables the component; behaviours get onEnable / onDisable on an active object.
    void setEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t id_ = 0;
    bool enabled_ = true;

  protected:
    /// Called once by its object when the component is put on it, before it wakes. Components
    /// that an engine system keeps (physics) join that system's lists here.
    virtual void attached() {}

    // Lifecycle state, managed by the world.
    bool awoken_ = false;
    bool destroyed_ = false;
    friend class Behaviour;
};

class Behaviour : public Component {
  public:
    // Moments (see the top of this file). Public so the engine can tell which ones a type
    // overrides.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// Runs a routine now until its first wait; it ends when this object is deactivated or
    /// destroyed.
    void startRoutine(Routine routine);
    /// Ends every routine this behaviour started.
    void stopAllRoutines();

    /// Calls the registered operation `op` of this behaviour after `delay` seconds of scaled time.
    void invoke(const std::string& op, double delay);
    /// Calls `op` after `delay`, then every `rate` seconds of scaled time, until cancelled.
    void invokeRepeating(const std::string& op, double delay, double rate);
    /// Cancels every pending call of `op` scheduled on this behaviour.
    void cancelInvoke(const std::string& op);
    /// Cancels every pending call scheduled on this behaviour.
    void cancelInvoke();
    /// True while a call of `op` is pending on this behaviour.
    bool isInvoking(const std::string& op) const;

    bool started() const { return started_; }

  private:
    friend class World;
    friend class Engine;
    bool started_ = false;
    bool pendingStart_ = false;
    int listIndex_[kMomentListCount] = {-1, -1, -1};  // positions in the world's moment lists
};

/// Moments a behaviour type can override, as bits of TypeInfo::moments.
enum Moment : std::uint32_t {
    kMomentUpdate = 1u << 0,
    kMomentFixedUpdate = 1u << 1,
    kMomentLateUpdate = 1u << 2,
    kMomentTrigger = 1u << 3,
    kMomentCollision = 1u << 4,
    kMomentPause = 1u << 5,
};

}  // namespace dd
