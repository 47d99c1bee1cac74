#pragma once
// The vehicle's lights and sounds as plain arithmetic: when the brake and reverse lamps are
// lit and how they fade, the engine sound's pitch and volume, the boost sound and flames.
// Speeds are VehicleControl::speed units (2.7 × m/s).

namespace dd::vehicle::lights_sound {

/// Brake lamps are lit while braking, with the throttle in reverse, or standing (speed < 1).
bool brakeLampsLit(bool brake, float accel, float speed);
/// Reverse lamps are lit in reverse gear faster than 2.
bool reverseLampsLit(int gear, float speed);
/// A lamp's intensity after one step: 0.5 toward 8 when lit, toward 0 when not. The lamp is
/// switched on exactly while this is not 0.
float lampIntensity(float intensity, bool lit);

/// Engine sound pitch: 0.6 at idleRPM, 1.1 at shiftUpRPM, linear in between and beyond,
/// within [0, 10]; 0.6 when the two are equal.
float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM);
/// Engine sound volume after one step: 0.01 toward |accel| + 0.5.
float engineVolume(float volume, float accel);

/// Boost sound volume after `dt` seconds: toward 1 (10 per second, as a blend) while boosting,
/// else down by 2 per second; the sound stops once it reaches 0.
float nitroVolume(float volume, bool boosting, float dt);
/// Emission rate of the boost flames after `dt` seconds: blended toward 50 while the boost
/// burns reserve, else toward 0, 10 per second.
float flameRate(float rate, bool burning, float dt);

}  // namespace dd::vehicle::lights_sound
