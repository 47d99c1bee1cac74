#pragma once
// Private to platform/physics: the Bullet objects behind PhysicsWorld, Body and Fixture.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"

namespace dd::physics {

// What a kinematic body's last velocity update read (its pose before and after the step's
// move) and wrote: the same two poses give the same velocities again.
struct KinematicSave {
    bool valid = false;
    btScalar step = 0;
    btTransform from, to;
    btVector3 linear, angular;
};

struct BulletUserData;

// Bullet's dynamics world, with its passes over every object each step kept to the objects
// that can move. A town is hundreds of static objects and a few dozen cars: Bullet walks all of
// them to update bounds, to number simulation islands and to work out kinematic velocities, and
// for a static object each walk finds nothing to do or writes the constants it wrote last step.
//
// - Bounds: a static object sleeps, so Bullet's own pass never updates it either.
// - Islands (MovingIslands): a static object's island tag, companion and hit fraction are the
//   same constants every step once one full pass has written them.
// - Kinematic velocities: a body whose velocity would be worked out again from exactly the
//   poses and step of its last update, while it still holds what that update wrote, keeps it:
//   cars standing at lights cost no velocity update each step.
// Every pass keeps Bullet's order (the order of the world's object array), so pairs, islands
// and the solver meet everything in the order they always did.
class MovingWorld : public btDiscreteDynamicsWorld {
  public:
    MovingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

    // One object that is not static, with its index in the world's object array.
    struct Moving {
        btCollisionObject* object;
        int index;
    };
    // The objects that can move, in array order; made again after any object came or went.
    const std::vector<Moving>& moving();
    // True once a full pass of Bullet's own has run since the object array last changed.
    bool staticsWritten() const { return staticsWritten_; }
    void markStaticsWritten() { staticsWritten_ = true; }

  private:
    void objectsChanged() {
        movingStale_ = true;
        staticsWritten_ = false;
    }
    std::vector<Moving> moving_;
    bool movingStale_ = true;
    bool staticsWritten_ = false;
};

// Bullet's island numbering over the moving objects only (see MovingWorld).
class MovingIslands : public btSimulationIslandManager {
  public:
    explicit MovingIslands(MovingWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

  private:
    MovingWorld& world_;
};

// The user pointer of every Bullet object: the body, and the fixture when the object holds
// exactly one (triggers and static meshes). Compound children are found by child index.
struct BulletUserData {
    KinematicSave* kinematic = nullptr;  // the rigid body's own record (bodies only)
    Body* body = nullptr;
    Fixture* single = nullptr;
    const std::vector<Fixture*>* children = nullptr;  // compound child index -> fixture
    bool heard = true;  // the fixture, or any of the compound's, is heard (Hearing::heard)
};

struct FixtureBackend {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;  // own object: triggers and meshes
    BulletUserData ref;
};

struct BodyBackend {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps a body without solid fixtures valid
    std::unique_ptr<btRigidBody> rigid;
    BulletUserData ref;
    KinematicSave kinematic;
    std::vector<Fixture*> children;  // compound child index -> fixture
    bool inWorld = false;
    bool hasTarget = false;
    // The triggers on this body (fixtures with their own object) stand where the step last put
    // them: at the rigid body's transform `triggersAt` with the centre of mass `triggersCom`.
    // The same two numbers place them the same again, so a standing car's are left alone.
    int triggers = 0;
    bool triggersPlaced = false;
    btTransform triggersAt;
    glm::vec3 triggersCom{0.0f};
    Pose target;
    // Motion at the start of the step: contacts report the velocity they met with.
    glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCom{0.0f};
};

class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Backend {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    MovingWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    ContactTracker tracker;
    std::unordered_map<std::uint64_t, Fixture*> fixtures;
    std::unordered_map<std::uint64_t, Body*> bodies;
};

inline btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// A zero quaternion (what `glm::quat{}` gives) stands for no rotation.
inline btQuaternion toBt(glm::quat q) {
    const float n = glm::dot(q, q);
    if (!(n > 1e-12f)) {
        return btQuaternion::getIdentity();
    }
    q /= std::sqrt(n);
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Pose toPose(const btTransform& t) {
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}
inline Pose compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, a.rotation * b.rotation};
}

/// Builds the Bullet shape of a fixture (meshes fill the backend's arrays); nullptr if invalid.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& desc, FixtureBackend& backend);

/// The fixture that a Bullet object (and compound child index) stands for, or nullptr.
Fixture* resolveFixture(const btCollisionObject* object, int childIndex);

}  // namespace dd::physics
