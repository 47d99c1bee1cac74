#pragma once
// Plugs the physics world into the engine's frame. In each physics step (after every
// fixedUpdate moment):
//   1. bodies, colliders and wheels of objects that became active join the world; those of
//      inactive or destroyed objects leave it; a collider whose sizes, centre or scale code
//      changed gets its shape built again;
//   2. transforms moved by code move their bodies (at rest) and static colliders;
//   3. the world steps once (0.02 s);
//   4. simulated bodies write their poses to their transforms;
//   5. trigger and collision moments go to the behaviours of each collider's object and of
//      its rigid body's object, both sides checked again before every call. They are told
//      per crossing (crossing_tracker.h): a body hears another body once however many of
//      either's colliders touch, entered with the first and left after the last.
#include <memory>
#include <vector>

#include "platform/frame/engine_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/crossing_tracker.h"
#include "platform/physics/physics_world.h"

namespace dd {

class Rigidbody;
class WheelCollider;
class Behaviour;
class Component;
class GameObject;

class PhysicsSystem : public EngineSystem {
  public:
    /// Made by the engine (Engine::physics()).
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// One physics step of dt seconds (always 0.02).
    void physicsStep(double dt) override;
    /// Bodies under the object come to rest at its transform's pose.
    void objectPlaced(GameObject& object) override;

    /// The physics world (ray casts, layers); made here if no physics component made it.
    physics::PhysicsWorld& world();
    /// The collider that owns a fixture of this world, or nullptr.
    Collider* colliderOf(std::uint64_t fixtureSerial) const;
    /// Closest collider along a ray (origin, direction, metres, layer mask); triggers skipped.
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                 physics::RayHit& hit, Collider** collider = nullptr) const;

    // The engine's physics components, listed when put on an object, unlisted by their
    // destructors.
    void track(Collider* c);
    void untrack(Collider* c);
    void track(Rigidbody* r);
    void untrack(Rigidbody* r);
    void track(WheelCollider* w);
    void untrack(WheelCollider* w);

    /// Takes a component out of the world (its destructor, or its object became inactive).
    void release(Collider& c);
    void release(Rigidbody& r);
    void release(WheelCollider& w);

  private:
    void syncMembership();
    // Wheels join their rigid body's body and take their settings for the coming step.
    void syncWheels();
    void syncPosesIn();
    // A collider's fixture pose in its carrier's frame (or on its own static body).
    physics::Pose localPose(const Collider& c, const physics::Body* carrier, glm::vec3 scale) const;
    // Builds the collider's shape again if its sizes, centre or scale changed since;
    // sameNumbers is builtFromCurrentNumbers(c).
    void reshapeIfChanged(Collider& c, const physics::Body* carrier, bool sameNumbers);
    // Builds the collider's shape again from these numbers (kept out of the common path).
    [[gnu::noinline]] void rebuildShape(Collider& c, const physics::Body* carrier, glm::vec3 scale);
    // True while neither the collider's parent chain nor any local value along it nor the
    // hierarchy changed since the stamp was last brought up to date (which this does).
    static bool unmovedSince(Collider& c, Collider::TransformStamp& stamp);
    // The rest of it, when the tree moved or the hierarchy changed (kept out of the common path).
    [[gnu::noinline]] static bool restamp(Collider& c, Collider::TransformStamp& stamp);
    // True while the collider's shape numbers (sizes, centre) are the ones its shape was built
    // from.
    static bool builtFromCurrentNumbers(Collider& c);
    // Groups the colliders in the world by the root of their transform tree (see trees_).
    void groupByTree();
    // The places in placed_ of the colliders in trees marked moved, in placed_ order.
    const std::vector<std::size_t>& movedMembers();
    void syncPosesOut();
    void dispatchContacts();
    // Feeds one side of a touching pair to the crossings of its body and its own object.
    void hear(const Collider& self, const physics::ContactEvent& e, bool flip);
    void deliver(GameObject& listener, Collider& self, Collider& other,
                 const physics::CrossingTracker::News& n);

    // Made with the first physics component (or the first call of world()), and stepped from
    // then on: Bullet's pools cost megabytes that a scene without physics does not need, and its
    // broadphase carries state from step to step, so a level's physics does not depend on how
    // many frames ran before anything physical existed.
    std::unique_ptr<physics::PhysicsWorld> world_;
    physics::CrossingTracker crossings_;
    std::vector<physics::CrossingTracker::News> news_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Behaviour*> recipients_;
    // GameObject::structureRevision() at the last full pass over the colliders' membership,
    // and whether that pass left a wanted collider waiting for its rigid body's body.
    std::uint64_t membershipRevision_ = UINT64_MAX;
    bool collidersWaiting_ = false;
    // GameObject::hierarchyRevision() at the last full pass: hearing and trees were read then.
    std::uint64_t passHierarchy_ = UINT64_MAX;
    // The colliders with a fixture, in colliders_ order, each with its transform tree. A town
    // is a few trees of hundreds of colliders where nothing moves: while a tree's revision is
    // the one last looked at, none of its colliders' poses or scales need a look. Made again
    // whenever the hierarchy or the colliders in the world change.
    struct Tree {
        const Transform* root = nullptr;
        std::uint64_t shapesSeen = UINT64_MAX;  // its revision when shapes were last looked at
        std::uint64_t posesSeen = UINT64_MAX;   // … and static poses
        bool moved = false;                     // this step, since shapesSeen
        std::vector<std::size_t> members;       // its places in placed_, in order
    };
    struct Placed {
        Collider* collider;
        std::size_t tree;          // index in trees_
        ColliderNumbers* numbers;  // its collider's, read by the settled step's scan
    };
    std::vector<Tree> trees_;
    std::vector<Placed> placed_;
    std::vector<std::size_t> moved_;  // movedMembers()
    bool treesStale_ = true;
};

}  // namespace dd
