#pragma once
// Tells a truck that is stuck from one that is only waiting: frame by frame it watches where
// the truck is, whether it waits at a light, whether the autopilot has a plan and when it
// takes a new destination, and names the first of these that lasts too long:
//   - standing (within a few metres of one spot) while not waiting at a light;
//   - no plan at all;
//   - the same destination, moving or not.
#include <string>

#include <glm/glm.hpp>

namespace dd::soak {

struct StuckLimits {
    float metres = 5.0f;                ///< moving less than this from a spot is standing
    double standingSeconds = 120.0;     ///< game seconds of standing, lights aside
    double noPlanSeconds = 60.0;        ///< game seconds without a plan
    double destinationSeconds = 600.0;  ///< game seconds on one destination
};

/// What the watch sees of the truck and its driver in one frame.
struct DriveGlance {
    glm::vec3 position{0.0f};
    bool waitingAtLight = false;  ///< a red or amber light (or a busy give-way line) just ahead
    bool hasPlan = false;
    bool newDestination = false;  ///< the autopilot took a destination this frame
};

class StuckWatch {
  public:
    explicit StuckWatch(StuckLimits limits = {}) : limits_(limits) {}

    /// One frame of `dt` game seconds. Once stuck, it stays stuck with the first reason.
    void update(const DriveGlance& glance, double dt);
    bool stuck() const { return !reason_.empty(); }
    /// Why, in words for a log ("standing 120 s ..."); empty while not stuck.
    const std::string& reason() const { return reason_; }

  private:
    StuckLimits limits_;
    bool started_ = false;
    glm::vec3 spot_{0.0f};   ///< where the truck last moved to
    double standing_ = 0.0;  ///< game seconds near spot_, waits at lights left out
    double noPlan_ = 0.0;
    double onDestination_ = 0.0;
    std::string reason_;
};

}  // namespace dd::soak
