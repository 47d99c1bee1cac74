#pragma once
// The vehicle's steering as plain arithmetic: the steering input from the axis, the tilt or
// the touch setter, the wheels' steer angles, the steering-wheel model and the body's lean
// into a turn. Steering runs about -1 … 1, positive to the right; angles are degrees.
#include <glm/glm.hpp>

namespace dd::vehicle::steering {

/// Steering after one step of HUD-mode input. On a desktop two steps toward the horizontal
/// axis, 0.2 then 0.07; with a tilt sensor the device's x acceleration, raw and unclamped.
float fromAxis(float steer, float axis, bool hasTilt, float tiltX);
/// Steering after one step of touch-mode input: 0.07 toward the touch setter's amount.
float fromTouch(float steer, float amount);

/// A wheel's steer angle after one step, for a wheel with lock `maxSteer`. Braking or after a
/// hit by another vehicle (`eased`) the angle moves 2 % of the way a step; otherwise it is
/// steer × lock divided by speed / maxSteerAngle kept within [1, max(maxSteerAngle, 1)]: full
/// lock up to speed maxSteerAngle, half lock at twice that.
float wheelAngle(float angle, float steer, float maxSteer, float speed, float maxSteerAngle,
                 bool eased);

/// Local Euler angles of the steering-wheel model: its rest angles turned 120° about z per
/// unit of steering.
glm::vec3 steeringWheelAngles(glm::vec3 rest, float steer);

/// Centre-of-mass x leaning into the turn: -steer × speed / 100, within ±0.03.
float turnLean(float steer, float speed);

}  // namespace dd::vehicle::steering
