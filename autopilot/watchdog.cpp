/*
 * Times how long the run has stayed near the last state kept, and reports a stall at kLimit.
 */
#include "autopilot/watchdog.h"

namespace dd::autopilot {

namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2{a.x - b.x, a.z - b.z});
}

}  // namespace

bool Watchdog::update(double now, const RunState& state) {
    // When both has_value() results match, state.truck being set means last_.truck is too.
    const bool moved =
        state.truck.has_value() != last_.truck.has_value() ||
        (state.truck && flatDistance(*state.truck, *last_.truck) >= kMoved);
    if (!started_ || moved || state.scene != last_.scene || state.level != last_.level ||
        state.task != last_.task) {
        started_ = true;
        since_ = now;
        // Replaced only on progress, so slow creeping adds up: three 1 m steps one way reach
        // kMoved.
        last_ = state;
        return false;
    }
    return now - since_ >= kLimit;
}

}  // namespace dd::autopilot
