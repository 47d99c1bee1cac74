#pragma once
// The driver's steering input shaped before it reaches the controller's steering model
// (vehicle/steering.h), so that keys, a pad or a tilted phone hold a lane at town speeds: the
// controller turns the wheels by steer × lock at any truck speed, which at 35 km/h puts a
// 0.2 s key tap or a 6° tilt into the kerb. Three things shape it:
//   - a response curve, gentle near the middle (fine lane keeping) and full at the ends;
//   - a limit falling with speed, so full input asks for about the same sideways pull at any
//     speed (full lock while crawling, a wide curve at 35 km/h);
//   - a rate, slower at speed, at which the shaped value follows the input; back toward the
//     middle it is quicker, so a released key straightens the truck at once.
// Pure arithmetic: speeds in m/s, steering -1 … 1 (positive to the right), angles in degrees.

namespace dd::vehicle::steering_input {

/// Input beyond which a tilted device counts as full steering, in g (0.5: a 30° tilt).
inline constexpr float kTiltFull = 0.5f;

/// The response curve: 0.4·x + 0.6·x³ (0.1 gives 0.04, 0.5 gives 0.275, 1 gives 1).
float curve(float x);
/// Largest shaped steering at `speedMs` for a truck whose lock is `maxSteerDeg`: what turns
/// the front wheels to atan(12 m²/s² / v²), a sideways pull of about 2.5 m/s² for a 5 m
/// wheelbase; 1 up to about 3.5 m/s, 0.2 at 10 m/s, never below 0.12.
float limit(float speedMs, float maxSteerDeg);
/// The shaped value the input `axis` (-1 … 1) asks for: curve(axis) × limit.
float target(float axis, float speedMs, float maxSteerDeg);
/// The input that asks for `steer` at this speed (the inverse of target, clamped to ±1): how a
/// practised driver, the autopilot among them, gets the steering it wants.
float axisFor(float steer, float speedMs, float maxSteerDeg);
/// The shaped value after `dt` seconds of following `wanted`: away from the middle at 2.5 per
/// second standing, falling to 0.5 per second at 10 m/s and above; toward it at 4 per second.
float follow(float current, float wanted, float speedMs, float dt);

}  // namespace dd::vehicle::steering_input
