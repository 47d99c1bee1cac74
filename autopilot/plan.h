#pragma once
// A planned drive to one checkpoint: the line to follow, the turns on it (for the indicators),
// the stop lines on it with the light each one obeys, and the speed limit along it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/driving.h"
#include "autopilot/polyline.h"

namespace dd::autopilot {

struct StopMark {
    float s = 0.0f;              ///< metres along the plan to the stop line
    std::function<Lamp()> lamp;  ///< the lamp its light shows now
    std::string name;            ///< for the trace
    bool giveWay = false;        ///< a give-way line: "red" while the junction is busy
    /// Why the junction past the line may not be entered now even on green (oncoming traffic
    /// for a left turn, no room to clear the junction on the far side); empty when it may.
    std::function<std::string()> busy;
};

struct SpeedZone {
    float start = 0.0f;  ///< metres along the plan
    float limit = 0.0f;  ///< m/s from here on
};

/// A drive that starts off the road (a depot or hand-over bay) and pulls out onto its first
/// lane: the lane's own traffic comes first, as for any driver moving off from the kerb.
struct PullOut {
    Polyline approach;  ///< the first lane, from a run-up behind the truck to past the join
    float halfWidth = 1.75f;  ///< metres from the lane's middle to its edge
};

struct Plan {
    Polyline line;
    std::optional<PullOut> pullOut;  ///< set when the drive starts off the road
    std::vector<TurnMark> turns;
    std::vector<StopMark> stops;
    std::vector<SpeedZone> limits;   ///< in order of start; none: no limit beyond the cruise
    std::string description;         ///< what the trace says about the route
    std::vector<std::string> route;  ///< the lanes driven, by object path

    /// The speed limit at s, or `cruise` where none is given (never above cruise).
    float limitAt(float s, float cruise) const;
};

/// A plan that is just this line: no turns, no lights.
Plan planAlong(std::vector<glm::vec3> points, std::vector<TurnMark> turns = {});

}  // namespace dd::autopilot
