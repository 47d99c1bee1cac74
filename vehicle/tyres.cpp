/*
 * Stateless rules for one wheel's step: the caller keeps slip and feeds it back, and a larger slip
 * means a lower stiffness.
 */
#include "vehicle/tyres.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"

namespace dd::vehicle::tyres {

using dd::math::lerp;

Braking braking(float accel, bool brake, bool frontWheel) {
    if (accel >= 0.0f && !brake) {
        return Braking::rolling;
    }
    // Throttle back skips this case, so front wheels then brake like the rear ones.
    if (brake && accel >= 0.0f && frontWheel) {
        return Braking::holding;
    }
    return Braking::braking;
}

float rollingBrakeTorque(float accel) {
    return accel == 0.0f ? 1000.0f : 0.0f;
}

float rollingSlip(float slip, float speed, float steer) {
    if (speed > 100.0f) {
        return lerp(slip, std::fabs(steer) + 1.0f, 0.02f);
    }
    return lerp(slip, speed > 0.0f ? 1.5f : 0.01f, 0.02f);
}

float brakingSlip(float slip, float speed, float accel, bool brake, bool rearWheel) {
    if (brake && rearWheel && accel > 0.0f) {
        // Full throttle moves slip 1 % of the way to 5: from 1 to 1.04.
        return lerp(slip, 5.0f, accel * 0.01f);
    }
    return speed > 1.0f ? lerp(slip, 1.0f, 0.002f) : lerp(slip, 0.0f, 0.02f);
}

float gripStiffness(float stiffness, float slip, float slip2) {
    // Stiffness 1 with slip 1.5 and slip2 0.5 gives 0.5.
    return stiffness / std::max(slip + slip2, 1e-3f);
}

float sidewaysExtremumSlip(float steer) {
    return 0.2f + std::fabs(steer);
}

}  // namespace dd::vehicle::tyres
