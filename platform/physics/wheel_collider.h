#pragma once
// The suspension wheel component: a ray-cast wheel on the nearest rigid body above it
// (model and formulas in wheel_model.h). Its object's position is the mount: the wheel centre
// at full compression; the wheel hangs up to suspensionDistance below it.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/friction_curve.h"

namespace dd {

class Collider;
class Rigidbody;
class PhysicsSystem;
namespace physics {
class Wheel;
}

/// Spring of the suspension.
struct JointSpring {
    float spring = 35000.0f;      ///< N/m
    float damper = 4500.0f;       ///< N·s/m
    float targetPosition = 0.5f;  ///< rest point, 0 fully extended … 1 fully compressed
};

using WheelFrictionCurve = physics::FrictionCurve;

/// The ground under a wheel in the last physics step.
struct WheelHit {
    glm::vec3 point{0.0f};         ///< contact point, world metres
    glm::vec3 normal{0.0f};        ///< ground normal
    glm::vec3 forwardDir{0.0f};    ///< rolling direction in the ground plane
    glm::vec3 sidewaysDir{0.0f};   ///< the wheel's right in the ground plane
    float force = 0.0f;            ///< suspension force, newtons
    float forwardSlip = 0.0f;      ///< tyre surface speed against the ground, m/s (< 0 driving)
    float sidewaysSlip = 0.0f;     ///< lateral contact velocity, m/s
    Collider* collider = nullptr;  ///< the collider under the wheel
};

class WheelCollider : public Component {
  public:
    float radius = 0.5f;              ///< metres
    float mass = 20.0f;               ///< kg
    float suspensionDistance = 0.3f;  ///< metres
    glm::vec3 center{0.0f};           ///< mount offset in the object's frame, metres
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{1.0f, 60000.0f, 2.0f, 10000.0f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.5f, 60000.0f, 1.0f, 10000.0f, 1.0f};
    float motorTorque = 0.0f;  ///< N·m, positive drives forward
    float brakeTorque = 0.0f;  ///< N·m
    float steerAngle = 0.0f;   ///< degrees, positive to the right

    ~WheelCollider() override;
    /// Spin in revolutions per minute.
    float rpm() const;
    /// True while the wheel touched ground in the last step.
    bool isGrounded() const;
    /// Fills hit and returns true while the wheel touches ground.
    bool GetGroundHit(WheelHit& hit) const;
    /// The rigid body carrying the wheel, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World position of the wheel centre as the suspension left it.
    glm::vec3 wheelCenter() const;

  private:
    friend class PhysicsSystem;
    void attached() override;
    PhysicsSystem* system_ = nullptr;  // the engine's physics system, whose lists hold it
    physics::Wheel* wheel_ = nullptr;
    Rigidbody* carrier_ = nullptr;
    mutable Rigidbody* attachedBody_ = nullptr;  // attachedRigidbody() as of bodyRevision_
    mutable std::uint64_t bodyRevision_ = UINT64_MAX;
};

}  // namespace dd
