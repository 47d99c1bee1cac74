#pragma once
// The suspension wheel: a ray-cast spring, damper and tyre acting on one chassis body.
//
// Frame. The wheel is mounted at M (a point of the chassis, the wheel centre at full
// compression) with the chassis up axis U. Its centre travels down from M along −U by up
// to the suspension distance D. A ray from M along −U of length D + r (r the radius) finds
// the ground at distance h; the extension is e = h − r and the compression x = D − e, clamped
// to [0, D]. An airborne wheel (no hit) hangs at full extension.
//
// Suspension. Fz = max(0, k·x + c·ẋ) with k the spring (N/m), c the damper (N·s/m) and ẋ the
// compression rate −(v_M − v_ground)·U. The spring is relaxed at full extension; it never
// pulls. The ground takes it along its normal n at the contact point P: the load is
// L = Fz · max(0, U·n) (a chassis that pitches or rolls is not pushed along by its springs).
// The target position (0 … 1 of the travel) is the rest point the spring is tuned for:
// restCompression() = target · D, and springFor(load) gives the k that rests there.
//
// Contact frame. n the ground normal, f the wheel's forward axis (chassis forward turned by
// the steer angle, degrees, positive to the right, about U) projected into the ground plane
// and normalised, s = n × f (the wheel's right). v_c = chassis velocity at P minus the ground's.
//   forward slip   s_f = v_c·f − ω·r   (the surface speed of the tyre against the ground;
//                                       negative when driving, positive when braking)
//   sideways slip  s_s = v_c·s         (lateral contact velocity)
// both in m/s.
//
// Tyre forces. Fx = −F_fwd(s_f), Fy = −F_side(s_s) (friction curves, newtons), then the
// friction circle: if |(Fx, Fy)| > μ·L (μ the ground fixture's friction), both are scaled
// down to it.
//
// Spin. I = ½·m·r² (m the wheel mass). The spin ω (rad/s) is integrated in N sub-steps of
// h = dt / N with the chassis velocity held, implicitly in the tyre force:
//   k_t = dFx/dω = r·F_fwd'(s_f)            (0 while the friction circle saturates)
//   Δω  = h·(T_motor − r·Fx) / (I + h·k_t·r²)
// then the brake: b = h·T_brake / (I + h·k_t·r²); if |ω| ≤ b the wheel locks at ω = 0, else
// ω −= sign(ω)·b. A brake never turns the wheel backwards. When a sub-step's update would
// carry s_f across zero (a sliding, saturated force with k_t = 0 flings the spin past rolling
// speed, and would leave a free wheel rattling about a wrong spin for ever), it is solved
// again about rolling, ω_0 = v_c·f / r, with the slope there:
//   k_0 = r·F_fwd'(0)·min(1, μ·L / |Fy|)
//   ω   = ω_0 + (h·T_motor − I·(ω_0 − ω)) / (I + h·k_0·r),  then the brake as above,
// and its force is k_0·(ω − ω_0). The force given to the chassis is the mean Fx over the
// sub-steps, each within ±μ·L.
//
// Gravity. The contact velocity the tyre works against includes the chassis's gravity of the
// step (v_c + g·dt): the tyre forces act in the same step as gravity, so a standing chassis
// on a slope stays where it is rather than creeping a step's pull behind.
//
// No slip reversal. With m_d the chassis's effective mass at P along a direction d
// (1/m_d = 1/M + (R×d)·I⁻¹·(R×d), R = P − centre of mass) and n_g the number of grounded
// wheels of the chassis, a step's tyre impulse along d may not carry the slip at the start of
// the step past zero. Of that slip, gravity's pull g_d·dt moves the whole chassis and weighs
// with its whole mass M, the rest with m_d:
//   |Fx|·dt ≤ w·|m_f·(s_f − g_f·dt) + M·g_f·dt|,  |Fy|·dt ≤ |m_s·(s_s − g_s·dt) + M·g_s·dt| / n_g
// with w the wheel's forward share (by default 1 / n_g; see forwardCapacity), and a force
// that points along the slip (it would widen it) is dropped.
//
// Consistency. The spin the step ends with follows from the force the chassis was given:
// ω' = ω + dt·(T_motor − r·Fx) / I, then the brake over the whole step (locking at zero). The
// tyre pushes the wheel back exactly as hard as it pushes the chassis, so a braked wheel holds
// the chassis by static friction, up to the friction limit and the brake's torque.
//
// Output. F = L·n + Fx·f + Fy·s at P on the chassis, −F at P on a moving ground body.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/friction_curve.h"

namespace dd::physics {

/// Scene-set parameters of a suspension wheel.
struct WheelSettings {
    float radius = 0.5f;              ///< metres
    float mass = 20.0f;               ///< kg, sets the spin inertia ½·m·r²
    float suspensionDistance = 0.3f;  ///< metres of travel
    float spring = 35000.0f;          ///< N/m
    float damper = 4500.0f;           ///< N·s/m
    float targetPosition = 0.5f;      ///< rest point, 0 fully extended … 1 fully compressed
    FrictionCurve forwardFriction{1.0f, 60000.0f, 2.0f, 10000.0f, 1.0f};
    FrictionCurve sidewaysFriction{0.5f, 60000.0f, 1.0f, 10000.0f, 1.0f};
    int subSteps = 4;  ///< spin sub-steps per physics step
};

/// What the ground query reports while the wheel touches.
struct WheelHit {
    glm::vec3 point{0.0f};        ///< contact point, world metres
    glm::vec3 normal{0.0f};       ///< ground normal
    glm::vec3 forwardDir{0.0f};   ///< f of the contact frame
    glm::vec3 sidewaysDir{0.0f};  ///< s of the contact frame
    float force = 0.0f;           ///< suspension force Fz, newtons
    float forwardSlip = 0.0f;     ///< s_f, m/s
    float sidewaysSlip = 0.0f;    ///< s_s, m/s
    std::uint64_t fixture = 0;    ///< serial of the fixture under the wheel
};

/// Per-wheel simulation state.
struct WheelState {
    float omega = 0.0f;        ///< spin, rad/s, positive rolling forward
    float compression = 0.0f;  ///< x, metres
    bool grounded = false;
    WheelHit hit;
};

/// The chassis as the wheel sees it at the start of the step.
struct ChassisState {
    glm::vec3 centerOfMass{0.0f};     ///< world metres
    glm::vec3 velocity{0.0f};         ///< of the centre of mass, m/s
    glm::vec3 angularVelocity{0.0f};  ///< rad/s, world
    float inverseMass = 0.0f;         ///< 1/kg
    glm::mat3 inverseInertia{0.0f};   ///< world frame
    glm::vec3 gravity{0.0f};          ///< m/s², the pull the chassis gets in the step
    /// Velocity of a world point of the chassis, m/s.
    glm::vec3 velocityAt(glm::vec3 p) const;
    /// Effective mass (kg) at world point p along unit direction d.
    float effectiveMass(glm::vec3 p, glm::vec3 d) const;
};

/// The ground found by the wheel's ray (hit = false when airborne).
struct GroundContact {
    bool hit = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;           ///< h, metres from the mount along −U
    float friction = 1.0f;           ///< μ of the ground fixture
    glm::vec3 groundVelocity{0.0f};  ///< of the ground at the point, m/s
    std::uint64_t fixture = 0;
};

/// The wheel's inputs of this step.
struct WheelDrive {
    float motorTorque = 0.0f;  ///< N·m, positive drives forward
    float brakeTorque = 0.0f;  ///< N·m, at least 0
    float steerAngle = 0.0f;   ///< degrees, positive to the right
};

/// Force of this step on the chassis (apply = false when airborne).
struct WheelForce {
    bool apply = false;
    glm::vec3 force{0.0f};  ///< newtons, world
    glm::vec3 point{0.0f};  ///< world metres
};

/// Advances one wheel by dt seconds (usually 0.02): mount M and axes U, forward (unsteered)
/// are world values; groundedWheels counts this chassis's grounded wheels (≥ 1 when grounded).
/// forwardShare is the part of the chassis's forward slip this wheel may stop (0 … 1; 0 for
/// an even share, 1 / groundedWheels): the no-reversal cap above divides by it instead.
WheelForce stepWheel(const WheelSettings& settings, WheelState& state, const WheelDrive& drive,
                     const ChassisState& chassis, glm::vec3 mount, glm::vec3 up, glm::vec3 forward,
                     const GroundContact& ground, int groundedWheels, float dt,
                     float forwardShare = 0.0f);

/// How hard (newtons) the wheel can push its chassis along its rolling direction, judged
/// from the last step: what its brake and motor hold plus what its spin gives, within its
/// grip (friction μ times the last load). A chassis shares its forward slip among its wheels
/// in proportion, so a parked truck whose rear brakes hold and whose front wheels barely do
/// is held by the rear wheels in full.
float forwardCapacity(const WheelSettings& settings, const WheelState& state,
                      const WheelDrive& drive, float friction, float dt);

/// Compression (metres) at which the wheel is meant to rest: target position × travel.
float restCompression(const WheelSettings& settings);
/// Spring (N/m) that carries a load (newtons) at the target position.
float springFor(const WheelSettings& settings, float load);

}  // namespace dd::physics
