#pragma once
// Tells a run that has stopped getting anywhere from one that is only waiting: frame by frame
// it sees which screen is up, which level and task are played and where the truck in play
// stands, and counts the seconds of the run's own time (real time: a paused game counts too)
// since any of them last changed. A wait at a light or behind a queue is over in well under a
// minute; a game that stands still for kLimit seconds is stuck, and says how it looks.
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace dd::autopilot {

/// What the run looks like in one frame.
struct RunState {
    std::string scene;
    int level = 0;
    std::string task;                 ///< the active checkpoint's name, empty if none
    std::optional<glm::vec3> truck;   ///< where the truck in play stands
};

class Watchdog {
  public:
    static constexpr double kLimit = 60.0;  ///< seconds without progress before it bites
    static constexpr float kMoved = 3.0f;   ///< metres the truck must move to count as going

    /// One frame at `now` seconds of run time; true once the run has stood still for kLimit.
    bool update(double now, const RunState& state);
    /// Seconds since the run last got anywhere.
    double idleFor(double now) const { return started_ ? now - since_ : 0.0; }
    /// Starts counting afresh (the run was handed a new level).
    void reset() { started_ = false; }

  private:
    bool started_ = false;
    double since_ = 0.0;
    RunState last_;
};

}  // namespace dd::autopilot
