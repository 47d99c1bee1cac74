#pragma once
// The rigid body component: makes its object (and the colliders under it) a simulated or a
// kinematic body. After each physics step a simulated body writes its pose to its transform;
// a transform moved by code moves the body there at rest (a kinematic one moves there in the
// next step, with the velocity that takes).
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/physics_types.h"

namespace dd {

class PhysicsSystem;
namespace physics {
class Body;
}

class Rigidbody : public Component {
  public:
    float mass = 1.0f;             ///< kg
    bool isKinematic = false;      ///< moved by code, pushes others, not pushed
    glm::vec3 centerOfMass{0.0f};  ///< object frame, metres; may change every step

    ~Rigidbody() override;

    /// Linear velocity, m/s (zero before the body joins the world).
    glm::vec3 velocity() const;
    /// Sets the linear velocity, m/s.
    void setVelocity(glm::vec3 v);
    /// Angular velocity, rad/s, world axes.
    glm::vec3 angularVelocity() const;
    /// Sets the angular velocity, rad/s, world axes.
    void setAngularVelocity(glm::vec3 w);
    /// Velocity of a world point moving with the body, m/s.
    glm::vec3 pointVelocity(glm::vec3 worldPoint) const;
    /// Adds a force in newtons at the centre of mass for the next physics step.
    void addForce(glm::vec3 force);
    /// Adds a force in newtons at a world point for the next physics step.
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint);
    /// Applies an impulse in N·s at a world point now.
    void addImpulseAtPosition(glm::vec3 impulse, glm::vec3 worldPoint);
    /// Centre of mass in world space, metres.
    glm::vec3 worldCenterOfMass() const;
    /// The body in the physics world, or nullptr while the object is inactive.
    physics::Body* body() const { return body_; }

  private:
    friend class PhysicsSystem;
    void attached() override;
    PhysicsSystem* system_ = nullptr;  // the engine's physics system, whose lists hold it
    physics::Body* body_ = nullptr;
    physics::Pose lastPose_;
};

/// The root of what an object moves with: the object of the nearest rigid body at or above it
/// (a vehicle's root, whatever group it sits in), else its topmost ancestor.
GameObject& bodyRoot(GameObject& object);

}  // namespace dd
