#pragma once
// The vehicle's drivetrain as plain arithmetic: gear ratios, engine RPM, torque, the shift
// rules and the boost. No component, no engine: VehicleControl feeds it its fields every
// physics step and stores what comes back.
//
// Gears index the ratio table directly: 0 is reverse (a negative ratio), 1 and up the forward
// gears. RPM figures are revolutions per minute; speeds are VehicleControl::speed units
// (2.7 × m/s).
#include <optional>
#include <vector>

namespace dd::vehicle::drivetrain {

/// The ratio `gear` drives on. A gear without a ratio (neutral -1 taken from the HUD, or past
/// the end of a short table) drives on the nearest ratio the table has, so the truck stays
/// drivable; an empty table gives no drive at all.
float gearRatio(const std::vector<float>& gears, int gear);

/// What a driven wheel adds to the engine's RPM sum: its own RPM, or, revving against the
/// brake in first gear or reverse, accel × idleRPM.
float drivenWheelRpm(float wheelRpm, bool brake, int gear, float accel, float idleRPM);
/// True while the engine revs against the brake (braking in first gear or reverse): the
/// driven wheels then give accel × idleRPM instead of their own RPM.
bool revvingAgainstBrake(bool brake, int gear);
/// Centre-of-mass z while revving against the brake: a triangle wave between -1 and 1 of
/// `fixedTime` (seconds) with period 0.4 / |accel| s, once the RPM sum passes 1; 0 below.
float brakeRock(float fixedTime, float accel, float rpmSum);

/// Engine RPM after one step: 5 % of the way to |mean driven-wheel RPM × ratio| (the sum
/// itself for one wheel or none); above 5500 the limiter drops it to 5200.
float nextEngineRPM(float motorRPM, float rpmSum, int drivenWheels, float ratio);
/// Torque of one step: ratio × torque factor × the efficiency of the RPM's table entry
/// (`step` RPM wide, 250 when not positive; the entry index is clamped to [0, 21]).
float engineTorque(const std::vector<float>& efficiency, float step, float motorRPM, float ratio,
                   float torqueFactor);

/// A driven wheel's motor torque after one step: cut to 0 while the wheel spins faster than
/// wantedRPM; else, with the throttle on and no brake, the step's torque plus 90 % of the last
/// (it builds toward 10 × torque); otherwise as it was.
float motorTorque(float current, float wheelRpm, float wantedRPM, bool brake, float accel,
                  float torque);

enum class Shift { none, up, down };

/// The gearbox state the automatic requests look at.
struct ShiftInputs {
    int gear = 1;        ///< VehicleControl::currentGear
    float accel = 0.0f;  ///< throttle of this step
    float speed = 0.0f;
    float motorRPM = 0.0f;
    bool brake = false;
    float shiftUpRPM = 2500.0f;
    float shiftDownRPM = 1500.0f;
};
/// The automatic gearbox's request: out of reverse or first at a crawl when the throttle
/// points the other way; up above shiftUpRPM with the throttle on, faster than 10 and not
/// braking; down below shiftDownRPM from second gear or higher.
Shift automaticShift(const ShiftInputs& in);

/// A shift request at `now` (scaled seconds since the scene loaded). Refused before
/// `shiftDelay`, up from the last gear of a table of `gearCount` ratios, down below first
/// gear. An accepted request returns the next shiftDelay: 1 s after an up-shift, 0.1 s after
/// a down-shift.
std::optional<float> acceptShift(Shift request, int currentGear, int gearCount, float now,
                                 float shiftDelay);

/// Centre-of-mass z from the throttle in this gear (reverse leans as much as first).
float throttleLean(int gear, float accel);
/// The throttle the wheels drive with: in reverse, below speed reverseRatio × -10, the
/// HUD's -1 becomes forward throttle on the negative ratio (and +1 becomes -1, which brakes).
float reverseThrottle(int gear, float accel, float speed, float reverseRatio);

/// The boost's reserve (0 … 100), whether it may start, and the torque factor in use.
struct Boost {
    bool armed = false;      ///< VehicleControl::shifmotor
    float reserve = 100.0f;  ///< VehicleControl::powerShift
    float torque = 100.0f;   ///< VehicleControl::curTorque
};
/// The boost runs while the boost key is held in second gear or higher, faster than 50,
/// armed and with the wheels nearly straight.
bool boosting(const Boost& b, bool shiftHeld, int gear, float speed, float steer);
/// One evaluation over `dt` seconds (the vehicle runs four a step, one per wheel). Boosting
/// drains the reserve at 10 per second at shiftPower and disarms once it is empty; otherwise
/// it re-arms above 20 and refills at 5 per second at carPower.
Boost nextBoost(Boost b, bool boosting, float dt, float carPower, float shiftPower);

}  // namespace dd::vehicle::drivetrain
