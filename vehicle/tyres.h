#pragma once
// The vehicle's tyres as plain arithmetic: which wheels brake, how the grip-loss factor
// `slip` drifts, and the friction stiffness that follows from it. Speeds are
// VehicleControl::speed units (2.7 × m/s); torques newton-metres.

namespace dd::vehicle::tyres {

/// What one wheel does with the brakes this step.
enum class Braking {
    rolling,  ///< throttle forward or released, no brake: rolling slip, parking torque if idle
    holding,  ///< a front wheel while braking with the throttle not back: left as it was
    braking,  ///< throttle back, or a rear wheel while braking: brakePower, no wantedRPM
};
Braking braking(float accel, bool brake, bool frontWheel);

/// Brake torque of a rolling wheel: 1000 (the parking brake) with the throttle released.
float rollingBrakeTorque(float accel);
/// `slip` after a rolling wheel's step: 2 % toward |steer| + 1 above speed 100, toward 1.5
/// while moving, toward 0.01 standing.
float rollingSlip(float slip, float speed, float steer);
/// `slip` after a braking wheel's step: a rear wheel braking against the throttle loosens
/// toward 5 (accel % a step); otherwise 0.2 % toward 1 while moving, 2 % toward 0 standing.
float brakingSlip(float slip, float speed, float accel, bool brake, bool rearWheel);

/// Friction stiffness for both curves: the base grip over slip + slip2. The two only reach 0
/// after a sudden stop to a standstill, where the grip stays finite (as at a loss of 0.001).
float gripStiffness(float stiffness, float slip, float slip2);
/// Sideways extremum slip: 0.2 + |steer|, so a wheel turned in slides later.
float sidewaysExtremumSlip(float steer);

}  // namespace dd::vehicle::tyres
