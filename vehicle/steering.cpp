/*
 * Pure step functions: the caller keeps the steering value and the wheel angle between steps and
 * passes them back in.
 */
#include "vehicle/steering.h"

#include <algorithm>

#include "platform/base/math.h"

namespace dd::vehicle::steering {

using dd::math::stepToward;

float fromAxis(float steer, float axis, bool hasTilt, float tiltX) {
    const float s = stepToward(steer, axis, 0.2f);
    return hasTilt ? tiltX : stepToward(s, axis, 0.07f);
}

float fromTouch(float steer, float amount) {
    return stepToward(steer, amount, 0.07f);
}

float wheelAngle(float angle, float steer, float maxSteer, float speed, float maxSteerAngle,
                 bool eased) {
    if (eased) {
        return angle + (steer * maxSteer - angle) * 0.02f;
    }
    // std::clamp needs its bounds in order, hence the max with 1. With maxSteerAngle 30, speed 60
    // halves the lock, and from speed 900 on f stays at 30.
    const float f = std::clamp(speed / maxSteerAngle, 1.0f, std::max(maxSteerAngle, 1.0f));
    return steer * maxSteer / f;
}

glm::vec3 steeringWheelAngles(glm::vec3 rest, float steer) {
    return rest + glm::vec3(0.0f, 0.0f, -120.0f * steer);
}

float turnLean(float steer, float speed) {
    return -std::clamp(steer * speed / 100.0f, -0.03f, 0.03f);
}

}  // namespace dd::vehicle::steering
