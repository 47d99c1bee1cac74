#include "platform/physics/wheel_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd::physics {

namespace {

glm::vec3 safeNormalize(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The momentum (N·s) along one contact direction that stops the slip: the chassis's own
// slip at the point against its effective mass there, and gravity's pull of the step, which
// moves the whole chassis, against its mass. Infinite for a chassis that cannot be moved.
float slipMomentum(float pointSlip, float effectiveMass, float gravitySlip, float inverseMass) {
    if (!(inverseMass > 0.0f) || !std::isfinite(effectiveMass)) {
        return std::numeric_limits<float>::infinity();
    }
    return effectiveMass * pointSlip + gravitySlip / inverseMass;
}

// Limits a force along one contact direction so that its impulse cannot carry the contact
// velocity past zero (`momentum` stops the slip, the force should oppose it; this wheel
// stops `share` of it). A chassis that cannot be moved takes any force.
float limitBySlip(float force, float momentum, float share, float dt) {
    if (std::isinf(momentum)) {
        return force;
    }
    if (force * momentum > 0.0f) {
        return 0.0f;  // it would widen the slip: the tyre has overshot
    }
    const float cap = std::fabs(momentum) * share / dt;
    return std::clamp(force, -cap, cap);
}

// A brake of spin change b (rad/s this sub-step) slows the wheel and locks it at zero.
float withBrake(float omega, float b) {
    return std::fabs(omega) <= b ? 0.0f : omega - std::copysign(b, omega);
}

}  // namespace

float forwardCapacity(const WheelSettings& settings, const WheelState& state,
                      const WheelDrive& drive, float friction, float dt) {
    if (!state.grounded) {
        return 0.0f;
    }
    const float r = std::max(settings.radius, 0.01f);
    const float inertia = std::max(0.5f * settings.mass * r * r, 1e-3f);
    const float held = (std::max(drive.brakeTorque, 0.0f) + std::fabs(drive.motorTorque)) / r;
    const float spun = inertia * std::fabs(state.hit.forwardSlip) / (r * r * dt);
    return std::min(std::max(friction, 0.0f) * state.hit.force, held + spun);
}

glm::vec3 ChassisState::velocityAt(glm::vec3 p) const {
    return velocity + glm::cross(angularVelocity, p - centerOfMass);
}

float ChassisState::effectiveMass(glm::vec3 p, glm::vec3 d) const {
    const glm::vec3 rd = glm::cross(p - centerOfMass, d);
    const float inv = inverseMass + glm::dot(rd, inverseInertia * rd);
    return inv > 0.0f ? 1.0f / inv : std::numeric_limits<float>::infinity();
}

float restCompression(const WheelSettings& s) {
    return std::clamp(s.targetPosition, 0.0f, 1.0f) * s.suspensionDistance;
}

float springFor(const WheelSettings& s, float load) {
    const float x = restCompression(s);
    return x > 0.0f ? load / x : 0.0f;
}

WheelForce stepWheel(const WheelSettings& settings, WheelState& state, const WheelDrive& drive,
                     const ChassisState& chassis, glm::vec3 mount, glm::vec3 up, glm::vec3 forward,
                     const GroundContact& ground, int groundedWheels, float dt,
                     float forwardShare) {
    const float r = std::max(settings.radius, 0.01f);
    const float inertia = std::max(0.5f * settings.mass * r * r, 1e-3f);
    const int subSteps = std::max(settings.subSteps, 1);
    const float h = dt / static_cast<float>(subSteps);
    const float brake = std::max(drive.brakeTorque, 0.0f);
    WheelForce out;

    if (!ground.hit) {
        // Free spin: motor against the wheel's inertia, brake locking at zero.
        for (int i = 0; i < subSteps; ++i) {
            state.omega =
                withBrake(state.omega + h * drive.motorTorque / inertia, h * brake / inertia);
        }
        state.grounded = false;
        state.compression = 0.0f;
        state.hit = WheelHit{};
        return out;
    }

    const float travel = std::max(settings.suspensionDistance, 0.0f);
    const float x = std::clamp(travel + r - ground.distance, 0.0f, travel);
    const glm::vec3 contactVelocity = chassis.velocityAt(ground.point) - ground.groundVelocity;
    const glm::vec3 mountVelocity = chassis.velocityAt(mount) - ground.groundVelocity;
    const float xDot = -glm::dot(mountVelocity, up);
    const float fz = std::max(0.0f, settings.spring * x + settings.damper * xDot);
    const float load = fz * std::max(0.0f, glm::dot(up, ground.normal));

    // Contact frame in the ground plane.
    const float steer = glm::radians(drive.steerAngle);
    const glm::vec3 right0 = glm::cross(up, forward);
    const glm::vec3 steered = forward * std::cos(steer) + right0 * std::sin(steer);
    const glm::vec3 n = ground.normal;
    const glm::vec3 f = safeNormalize(steered - glm::dot(steered, n) * n, forward);
    const glm::vec3 s = glm::cross(n, f);

    // The tyre works against the contact velocity the chassis would have at the end of the
    // step without it: gravity's pull of this step included, so a standing truck on a slope
    // is held where it stands instead of a step behind.
    const glm::vec3 tyreVelocity = contactVelocity + chassis.gravity * dt;
    const float vLong = glm::dot(tyreVelocity, f);
    const float vLat = glm::dot(tyreVelocity, s);
    const float limit = std::max(ground.friction, 0.0f) * load;
    const float fyRaw = -settings.sidewaysFriction.evaluate(vLat);

    // Slope of the forward force at zero slip, with the friction circle's share of it once the
    // sideways force alone fills the circle.
    const float fyShare = std::fabs(fyRaw) > limit ? limit / std::fabs(fyRaw) : 1.0f;
    const float kt0 = r * settings.forwardFriction.slope(0.0f) * fyShare;

    // Spin sub-steps, implicit in the tyre force: they find the force the tyre can pass.
    const float omegaStart = state.omega;
    const float slipStart = vLong - omegaStart * r;
    float fxSum = 0.0f;
    for (int i = 0; i < subSteps; ++i) {
        const float slip = vLong - state.omega * r;
        const float fxRaw = -settings.forwardFriction.evaluate(slip);
        const float total = std::hypot(fxRaw, fyRaw);
        const bool saturated = total > limit;
        const float scale = saturated ? (total > 0.0f ? limit / total : 0.0f) : 1.0f;
        const float fx0 = fxRaw * scale;
        const float kt = saturated ? 0.0f : r * settings.forwardFriction.slope(slip);
        const float before = state.omega;
        const float effInertia = inertia + h * kt * r;
        float omega = withBrake(before + h * (drive.motorTorque - r * fx0) / effInertia,
                                h * brake / effInertia);
        float fxEnd = fx0 + kt * (omega - before);
        const float rolling = vLong / r;
        if (slip * (vLong - omega * r) < 0.0f) {
            // The tyre force would have changed sign within the sub-step: a sliding force
            // flung the spin past rolling speed. Solve again about zero slip, where the force
            // is kt0 · (ω − vLong / r).
            const float effInertia0 = inertia + h * kt0 * r;
            omega = withBrake(
                rolling + (h * drive.motorTorque - inertia * (rolling - before)) / effInertia0,
                h * brake / effInertia0);
            fxEnd = kt0 * (omega - rolling);
        }
        state.omega = omega;
        fxSum += std::clamp(fxEnd, -limit, limit);
    }
    const int wheels = std::max(groundedWheels, 1);

    float fx = fxSum / static_cast<float>(subSteps);
    float fy = fyRaw;
    const float total = std::hypot(fx, fy);
    if (total > limit && total > 0.0f) {
        fx *= limit / total;
        fy *= limit / total;
    }
    // The chassis takes no more than stops its slip against the tyre's surface as the step
    // found them, and the wheel's spin then follows from that very force: the tyre pushes
    // the chassis and the wheel alike, so a braked wheel that holds the chassis stays locked.
    const float evenShare = 1.0f / static_cast<float>(wheels);
    const float share = forwardShare > 0.0f ? std::min(forwardShare, 1.0f) : evenShare;
    const glm::vec3 pull = chassis.gravity * dt;
    const float pullLong = glm::dot(pull, f), pullLat = glm::dot(pull, s);
    fx = limitBySlip(fx,
                     slipMomentum(slipStart - pullLong, chassis.effectiveMass(ground.point, f),
                                  pullLong, chassis.inverseMass),
                     share, dt);
    fy = limitBySlip(fy,
                     slipMomentum(vLat - pullLat, chassis.effectiveMass(ground.point, s), pullLat,
                                  chassis.inverseMass),
                     evenShare, dt);
    state.omega =
        withBrake(omegaStart + dt * (drive.motorTorque - r * fx) / inertia, dt * brake / inertia);
    const float slipLong = vLong - state.omega * r;

    state.grounded = true;
    state.compression = x;
    state.hit.point = ground.point;
    state.hit.normal = n;
    state.hit.forwardDir = f;
    state.hit.sidewaysDir = s;
    state.hit.force = fz;
    state.hit.forwardSlip = slipLong;
    state.hit.sidewaysSlip = vLat;
    state.hit.fixture = ground.fixture;

    out.apply = true;
    out.point = ground.point;
    out.force = load * n + fx * f + fy * s;
    return out;
}

}  // namespace dd::physics
