// Wheels and grip, applied per wheel: brakes and slip and friction stiffness (vehicle/tyres.h),
// the visual spin and steer, the motor torque with its wantedRPM cut, and the steer angle.
#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "vehicle/drivetrain.h"
#include "vehicle/steering.h"
#include "vehicle/tyres.h"
#include "vehicle/vehicle_control.h"

namespace dd::vehicle {

// Works out one wheel's brakes, grip, visual pose, motor torque and steer angle, with the wheel's
// collider carrying the results. The wheels are coupled through the vehicle's own slip, w_rotate
// and wantedRPM: what one wheel writes, the next one reads, so wheel order matters. grip and
// motorAndSteer use slip and wantedRPM as brakesAndSlip last left them.
void VehicleControl::brakesAndSlip(int i, WheelComponent& w) {
    dd::WheelCollider& c = *w.collider;
    switch (tyres::braking(accel, brake, i < 2)) {
        case tyres::Braking::rolling:
            c.brakeTorque = tyres::rollingBrakeTorque(accel);
            slip = tyres::rollingSlip(slip, speed, steer);
            w_rotate = w.rotation;
            return;
        case tyres::Braking::holding:
            return;  // front wheels keep their brake torque
        case tyres::Braking::braking:
            slip = tyres::brakingSlip(slip, speed, accel, brake, i >= 2);
            wantedRPM = 0.0f;
            c.brakeTorque = carSetting.brakePower;
            // Takes the angle last saved by a rolling wheel, so the visual stops advancing from
            // its own spin while braking.
            w.rotation = w_rotate;
            return;
    }
}

void VehicleControl::grip(WheelComponent& w) {
    dd::WheelCollider& c = *w.collider;
    const float stiffness = tyres::gripStiffness(carSetting.stiffness, slip, slip2);
    c.forwardFriction.asymptoteValue = 5000.0f;
    c.forwardFriction.extremumSlip = 2.0f;
    c.forwardFriction.asymptoteSlip = 20.0f;
    c.forwardFriction.stiffness = stiffness;
    c.sidewaysFriction.stiffness = stiffness;
    c.sidewaysFriction.extremumSlip = tyres::sidewaysExtremumSlip(steer);
}

void VehicleControl::spinAndSteerVisual(WheelComponent& w, float dt) {
    dd::WheelCollider& c = *w.collider;
    // One rpm is 6 degrees per second: 100 rpm over a dt of 0.02 adds 12 degrees.
    w.rotation = dd::math::wrap(w.rotation + dt * c.rpm() * 360.0f / 60.0f, 360.0f);
    // Closes a tenth of the gap per call, whatever dt is: from 0 towards 30 it gives 3, then 5.7.
    w.rotation2 = w.rotation2 + (c.steerAngle - w.rotation2) * 0.1f;
    if (dd::GameObject* visual = w.wheel.get()) {
        visual->transform().setLocalRotation(dd::math::fromEuler({w.rotation, w.rotation2, 0.0f}));
    }
}

void VehicleControl::motorAndSteer(WheelComponent& w, float torque) {
    dd::WheelCollider& c = *w.collider;
    // An undriven wheel's motorTorque is left untouched.
    if (w.drive) {
        c.motorTorque = dd::vehicle::drivetrain::motorTorque(c.motorTorque, c.rpm(), wantedRPM,
                                                             brake, accel, torque);
    }
    // The current angle is an input too, so each result builds on the previous call's.
    c.steerAngle = dd::vehicle::steering::wheelAngle(
        c.steerAngle, steer, w.maxSteer, speed, carSetting.maxSteerAngle, brake || slip2 > 2.0f);
}

}  // namespace dd::vehicle
