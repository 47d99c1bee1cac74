/*
 * Carries poses, velocities, forces and impulses between the engine and Bullet's rigid bodies, and
 * derives wheel speed and position from the stored wheel state. Bullet keeps a body's transform at
 * its centre of mass, while callers use the pose of the body's own origin, so reading, placing and
 * rebalancing a body all convert through com_. Velocity writes, forces and impulses act only on
 * dynamic bodies and are silently ignored for other kinds. The backend's rigid body must exist
 * before these calls, since they use it unchecked.
 */
#include <cassert>

#include "platform/physics/bullet_backend.h"

namespace dd::physics {

namespace {
// About 9.55, so a wheel turning at 100 rad/s reads roughly 955 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265358979f);
}

Fixture::Fixture(Body* body, const FixtureDesc& desc, std::uint64_t serial)
    : body_(body), desc_(desc), serial_(serial), backend_(std::make_unique<FixtureBackend>()) {}

Fixture::~Fixture() = default;

Pose Fixture::worldPose() const {
    return compose(body_->pose(), desc_.local);
}

float Wheel::rpm() const {
    return state_.omega * kRadPerSecToRpm;
}

// On false, `hit` keeps whatever the caller had in it.
bool Wheel::groundHit(WheelHit& hit) const {
    if (!state_.grounded) {
        return false;
    }
    hit = state_.hit;
    return true;
}

glm::vec3 Wheel::worldCenter() const {
    const Pose p = body_->pose();
    const glm::vec3 up = p.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // With a suspension distance of 0.3 and a compression of 0.1, the centre hangs 0.2 below the
    // mount along the body's own up axis.
    const float drop = settings.suspensionDistance - state_.compression;
    return p.position + p.rotation * mount - up * drop;
}

Body::Body(PhysicsWorld* world, BodyKind kind, std::uint64_t serial, void* owner)
    : world_(world),
      kind_(kind),
      serial_(serial),
      owner_(owner),
      backend_(std::make_unique<BodyBackend>()) {}

Body::~Body() = default;

// With no rotation, com_ (0, -0.5, 0) and Bullet's origin at y = 1.5, the pose is at y = 2.
Pose Body::pose() const {
    const Pose t = toPose(backend_->rigid->getWorldTransform());
    return {t.position - t.rotation * com_, t.rotation};
}

void Body::setPose(const Pose& pose) {
    btRigidBody& rb = *backend_->rigid;
    btTransform t = toBt(Pose{pose.position + pose.rotation * com_, pose.rotation});
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    // Drops a kinematic target set earlier, which this placement replaces.
    backend_->hasTarget = false;
    backend_->triggersPlaced = false;  // placed below from `pose`, not from the body's transform
    if (backend_->inWorld) {
        world_->backend_->world.updateSingleAabb(&rb);
    }
    // Fixtures with their own collision object do not follow the rigid body by themselves; those
    // in the compound have none and are skipped.
    for (auto& f : fixtures_) {
        if (btCollisionObject* o = f->backend_->object.get()) {
            o->setWorldTransform(toBt(compose(pose, f->desc_.local)));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            world_->backend_->world.updateSingleAabb(o);
        }
    }
}

// For a kinematic body this only records the target, the latest call winning; other kinds jump at
// once.
void Body::setKinematicTarget(const Pose& pose) {
    if (kind_ != BodyKind::Kinematic) {
        setPose(pose);
        return;
    }
    backend_->hasTarget = true;
    backend_->target = pose;
}

void Body::setMass(float kg) {
    // The negated comparison refuses NaN as well as zero and negative masses.
    if (kind_ != BodyKind::Dynamic || !(kg > 0.0f) || kg == mass_) {
        return;
    }
    mass_ = kg;
    world_->refreshMass(this);
}

void Body::setCenterOfMass(glm::vec3 local) {
    if (local == com_) {
        return;
    }
    // Taken before com_ changes, because pose() depends on it; afterwards the body's origin would
    // appear shifted.
    const Pose keep = pose();
    com_ = local;
    BodyBackend& b = *backend_;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        // Starts from desc_.local so repeated changes do not add up: a fixture at x = 1 with com_
        // x = 0.25 lands at 0.75.
        Pose child = b.children[i]->desc_.local;
        child.position -= com_;
        // False puts off the bounds, which are recalculated once after the loop.
        b.compound->updateChildTransform(static_cast<int>(i), toBt(child), false);
    }
    b.compound->recalculateLocalAabb();
    const btTransform t = toBt(Pose{keep.position + keep.rotation * com_, keep.rotation});
    b.rigid->setWorldTransform(t);
    b.rigid->setInterpolationWorldTransform(t);
    world_->refreshMass(this);
}

glm::vec3 Body::worldCenterOfMass() const {
    return toGlm(backend_->rigid->getWorldTransform().getOrigin());
}

glm::vec3 Body::velocity() const {
    return toGlm(backend_->rigid->getLinearVelocity());
}

void Body::setVelocity(glm::vec3 v) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->setLinearVelocity(toBt(v));
    }
}

glm::vec3 Body::angularVelocity() const {
    return toGlm(backend_->rigid->getAngularVelocity());
}

void Body::setAngularVelocity(glm::vec3 w) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->setAngularVelocity(toBt(w));
    }
}

// Spin adds to the linear velocity: at 2 rad/s about y, a point 1 m along x from the centre of
// mass gains -2 m/s in z.
glm::vec3 Body::velocityAt(glm::vec3 p) const {
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

void Body::addForce(glm::vec3 force) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->applyCentralForce(toBt(force));
    }
}

void Body::addForceAt(glm::vec3 force, glm::vec3 p) {
    if (kind_ == BodyKind::Dynamic) {
        // Bullet wants the lever arm from the centre of mass in world axes, not a world point.
        backend_->rigid->applyForce(toBt(force), toBt(p - worldCenterOfMass()));
    }
}

void Body::addTorque(glm::vec3 torque) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->applyTorque(toBt(torque));
    }
}

void Body::addImpulse(glm::vec3 impulse) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->applyCentralImpulse(toBt(impulse));
    }
}

void Body::addImpulseAt(glm::vec3 impulse, glm::vec3 p) {
    if (kind_ == BodyKind::Dynamic) {
        backend_->rigid->applyImpulse(toBt(impulse), toBt(p - worldCenterOfMass()));
    }
}

float Body::inverseMass() const {
    return backend_->rigid->getInvMass();
}

glm::mat3 Body::inverseInertiaWorld() const {
    if (kind_ != BodyKind::Dynamic) {
        // Zero inverse inertia means no torque can turn the body.
        return glm::mat3(0.0f);
    }
    const btMatrix3x3& m = backend_->rigid->getInvInertiaTensorWorld();
    glm::mat3 out;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // glm indexes by column first and Bullet by row, so Bullet's m[0][2] goes to
            // out[2][0].
            out[c][r] = m[r][c];
        }
    }
    return out;
}

}  // namespace dd::physics
