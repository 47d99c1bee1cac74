#pragma once
// Private to platform/physics: the Bullet objects behind PhysicsWorld, Body and Fixture.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/moving_world.h"
#include "platform/physics/physics_world.h"

namespace dd::physics {

// The user pointer of every Bullet object: the body, and the fixture when the object holds
// exactly one (triggers and static meshes). Compound children are found by child index.
struct BulletUserData {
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
