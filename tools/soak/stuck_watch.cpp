/*
 * Measures the truck against a remembered spot and runs three clocks of game seconds beside it;
 * the first to reach its limit writes the reason, which also stops further updates.
 */
#include "tools/soak/stuck_watch.h"

#include <cmath>

namespace dd::soak {

namespace {

std::string seconds(double s) {
    return std::to_string(std::lround(s)) + " s";
}

}  // namespace

void StuckWatch::update(const DriveGlance& glance, double dt) {
    if (stuck())
        return;
    // Height is left out, so a bounce is not moving.
    const glm::vec2 moved{glance.position.x - spot_.x, glance.position.z - spot_.z};
    if (!started_ || glm::length(moved) > limits_.metres) {
        started_ = true;
        spot_ = glance.position;
        standing_ = 0.0;
    } else if (!glance.waitingAtLight) {
        // A light pauses this clock without clearing it: 100 s, a red light, then 20 s make 120.
        standing_ += dt;
    }
    noPlan_ = glance.hasPlan ? 0.0 : noPlan_ + dt;
    onDestination_ = glance.newDestination || !glance.hasPlan ? 0.0 : onDestination_ + dt;

    if (standing_ >= limits_.standingSeconds)
        reason_ = "standing " + seconds(standing_) + " within " +
                  std::to_string(std::lround(limits_.metres)) + " m, not at a light";
    else if (noPlan_ >= limits_.noPlanSeconds)
        reason_ = "no plan for " + seconds(noPlan_);
    else if (onDestination_ >= limits_.destinationSeconds)
        reason_ = "the same destination for " + seconds(onDestination_);
}

}  // namespace dd::soak
