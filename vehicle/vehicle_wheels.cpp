// Wheels and grip: brakes and slip, friction stiffness, the visual spin and steer, the motor
// torque with its wantedRPM cut, and the steer angle.
#include <algorithm>
#include <cmath>

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "vehicle/steering.h"
#include "vehicle/vehicle_control.h"

using dd::math::lerp;

void VehicleControl::brakesAndSlip(int i, WheelComponent& w) {
    dd::WheelCollider& c = *w.collider;
    if (accel >= 0.0f && !brake) {
        c.brakeTorque = accel == 0.0f ? 1000.0f : 0.0f;
        if (speed > 100.0f) {
            slip = lerp(slip, std::fabs(steer) + 1.0f, 0.02f);
        } else if (speed > 0.0f) {
            slip = lerp(slip, 1.5f, 0.02f);
        } else {
            slip = lerp(slip, 0.01f, 0.02f);
        }
        w_rotate = w.rotation;
        return;
    }
    if (brake && accel >= 0.0f && i < 2) {
        return;  // front wheels keep their brake torque
    }
    if (brake && i >= 2 && accel > 0.0f) {
        slip = lerp(slip, 5.0f, accel * 0.01f);
    } else if (speed > 1.0f) {
        slip = lerp(slip, 1.0f, 0.002f);
    } else {
        slip = lerp(slip, 0.0f, 0.02f);
    }
    wantedRPM = 0.0f;
    c.brakeTorque = carSetting.brakePower;
    w.rotation = w_rotate;
}

void VehicleControl::grip(WheelComponent& w) {
    dd::WheelCollider& c = *w.collider;
    // slip + slip2 only reaches 0 after a sudden stop to a standstill: keep the grip finite.
    const float loss = std::max(slip + slip2, 1e-3f);
    c.forwardFriction.asymptoteValue = 5000.0f;
    c.forwardFriction.extremumSlip = 2.0f;
    c.forwardFriction.asymptoteSlip = 20.0f;
    c.forwardFriction.stiffness = carSetting.stiffness / loss;
    c.sidewaysFriction.stiffness = carSetting.stiffness / loss;
    c.sidewaysFriction.extremumSlip = 0.2f + std::fabs(steer);
}

void VehicleControl::spinAndSteerVisual(WheelComponent& w, float dt) {
    dd::WheelCollider& c = *w.collider;
    w.rotation = dd::math::wrap(w.rotation + dt * c.rpm() * 360.0f / 60.0f, 360.0f);
    w.rotation2 = w.rotation2 + (c.steerAngle - w.rotation2) * 0.1f;
    if (dd::GameObject* visual = w.wheel.get()) {
        visual->transform().setLocalRotation(dd::math::fromEuler({w.rotation, w.rotation2, 0.0f}));
    }
}

void VehicleControl::motorAndSteer(WheelComponent& w, float torque) {
    dd::WheelCollider& c = *w.collider;
    if (w.drive) {
        if (std::fabs(c.rpm()) > std::fabs(wantedRPM)) {
            c.motorTorque = 0.0f;
        } else if (!brake && accel != 0.0f) {
            c.motorTorque = torque + 0.9f * c.motorTorque;
        }
    }
    c.steerAngle = dd::vehicle::steering::wheelAngle(
        c.steerAngle, steer, w.maxSteer, speed, carSetting.maxSteerAngle, brake || slip2 > 2.0f);
}
