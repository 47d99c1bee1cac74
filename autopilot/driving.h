#pragma once
// How the autopilot drives, as plain functions of what a driver sees: the engine speed and the
// gear on the dial, the speed, the line ahead, the car ahead, the lamp of the light ahead, the
// next turn. No engine, no scene: the Autopilot system feeds them and presses the buttons they
// ask for. Speeds are metres per second unless a name says otherwise.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "autopilot/polyline.h"
#include "core/turn.h"

namespace dd::autopilot {

// --- gearbox -------------------------------------------------------------------------------

struct ShiftPolicy {
    float upRPM = 1400.0f;   ///< shift up once the engine turns faster than this
    float downRPM = 850.0f;  ///< shift down once it turns slower (second gear and up)
    float upPause = 1.3f;    ///< seconds after an up-shift before the next shift (the box
                             ///< refuses requests for 1 s)
    float downPause = 0.3f;  ///< seconds after a down-shift before the next shift
    float crawl = 2.0f;      ///< m/s: slower than this, about to stop, first gear is wanted
};

/// The gear a good driver wants now, given the gear engaged (-1 neutral, 0 reverse, 1..6),
/// the engine's RPM, the speed, the truck's ratio table (index 0 reverse) and whether a stop
/// is coming: first gear from neutral or reverse; up above upRPM when the next gear keeps the
/// engine above downRPM; down below downRPM; first gear when crawling into a stop.
int wantedGear(const std::vector<float>& ratios, int gear, float rpm, float speed, bool stopping,
               const ShiftPolicy& policy = {});

// --- speed ---------------------------------------------------------------------------------

/// The car-following model the AI traffic drives by, with the autopilot's own temperament.
struct FollowParams {
    float maxAccel = 1.0f;      ///< m/s²
    float comfortBrake = 2.0f;  ///< m/s²
    float minGap = 4.0f;        ///< metres to the car ahead at a standstill
    float headway = 1.6f;       ///< seconds of gap at speed
};

/// Acceleration (m/s²) wanted at speed v toward v0 with an obstacle `gap` metres ahead closing
/// at `closing` m/s; gap < 0 for none. The Intelligent Driver Model.
float followAccel(const FollowParams& p, float v, float v0, float gap, float closing);

/// Acceleration wanted to come to rest exactly `distance` metres ahead (a stop line, a
/// checkpoint), braking gently; to be combined (the lower wins) with followAccel.
float stopAccel(const FollowParams& p, float v, float distance);

/// Highest speed at which a bend of `turnDegrees` within the look-ahead is taken.
float cornerSpeed(float turnDegrees, float cruise);

/// The accelerator and brake buttons as held.
struct Pedals {
    bool race = false;
    bool brake = false;
    bool operator==(const Pedals&) const = default;
};
/// The buttons to hold for a wanted acceleration, with some hysteresis on the last ones so the
/// truck does not chatter: the accelerator for a clear positive demand, the brake for a clear
/// negative one, neither (the engine's drag) in between; at a standstill meant to stay there,
/// the brake.
Pedals pedalsFor(float accel, float speed, bool holdStill, Pedals previous);

// --- steering ------------------------------------------------------------------------------

struct SteerParams {
    float wheelbase = 5.0f;     ///< metres, front to rear axle
    float maxSteerDeg = 35.0f;  ///< the truck's steering lock
    float lookMin = 5.0f;       ///< metres of look-ahead at a crawl
    float lookPerSpeed = 0.6f;  ///< plus this many seconds of travel
};

/// The look-ahead distance at speed v.
float lookAhead(const SteerParams& p, float v);
/// Pure pursuit: the steering axis (-1 left … 1 right) that brings a truck at `position`
/// heading `forward` onto the line through its point `lookAhead` metres past `s`.
float pursuitSteer(const Polyline& line, float s, glm::vec3 position, glm::vec3 forward, float v,
                   const SteerParams& p = {});

// --- lights --------------------------------------------------------------------------------

enum class Lamp { None, Red, Amber, Green };
const char* lampName(Lamp lamp);

/// Whether to stop at a stop line `distance` metres ahead (negative once past it) showing
/// `lamp`, at speed v: on red always while short of the line; on amber when the stop takes no
/// more than `comfortBrake` (else going on is the safe choice); never on green or no light.
bool stopForLamp(Lamp lamp, float distance, float v, float comfortBrake);

// --- indicators ----------------------------------------------------------------------------

using core::Turn;
using core::turnName;
/// Left, right or straight from the heading in to the heading out (more than 30 degrees
/// either way is a turn; +x is right of +z).
Turn turnBetween(glm::vec3 headingIn, glm::vec3 headingOut);

/// A turn on the planned drive: its direction and where it starts and ends along the line.
struct TurnMark {
    Turn turn = Turn::Straight;
    float start = 0.0f;  ///< metres along the plan
    float end = 0.0f;
};
struct SignalTiming {
    float before = 45.0f;  ///< metres before a turn to switch the indicator on
    float after = 6.0f;    ///< metres past its end to switch it off
};
/// The indicator wanted at `s` metres along the plan: the direction of the turn it is about
/// to take or is in, else straight (off).
Turn wantedIndicator(const std::vector<TurnMark>& turns, float s, const SignalTiming& t = {});

}  // namespace dd::autopilot
