/*
 * Decides a wheel's dust, skid sound and visual height purely from the arguments, keeping no state
 * between calls.
 */
#include "vehicle/wheel_effects.h"

#include <algorithm>
#include <cmath>

namespace dd::vehicle::wheel_effects {

Dust dust(bool grounded, float speed, bool brake, float sidewaysSlip, float accel, bool rearWheel) {
    const float side = std::fabs(sidewaysSlip);
    // Tested first, so a wheel moving on a dusty surface counts as rolling even when it slides
    // sideways.
    if (grounded && speed > 5.0f && !brake) {
        return Dust::rolling;
    }
    if ((!brake && side <= 0.6f) || speed <= 1.0f) {
        return Dust::quiet;
    }
    if (accel < 0.0f || (rearWheel && (brake || side > 0.6f))) {
        return Dust::skidding;
    }
    return Dust::unchanged;
}

bool skidSound(bool brake, float sidewaysSlip, float speed) {
    return (brake || std::fabs(sidewaysSlip) > 0.5f) && speed > 1.0f;
}

float skidVolume(float speed) {
    return std::clamp(speed / 60.0f, 0.0f, 1.0f);
}

float wheelHeight(float y, float aboveContact, float radius, float topY) {
    // std::clamp requires topY to be at least -10.
    return std::clamp(y - (aboveContact - radius), -10.0f, topY);
}

}  // namespace dd::vehicle::wheel_effects
