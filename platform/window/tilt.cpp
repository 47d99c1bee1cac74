#include "platform/window/tilt.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace dd::input {

float rollDegrees(glm::vec3 a) {
    if (std::abs(a.x) < 1e-6f && std::abs(a.y) < 1e-6f) {
        return 0.0f;
    }
    // Gravity reads as -y when the device is upright in landscape; the roll is the turn of
    // that vector in the screen plane.
    return glm::degrees(std::atan2(a.x, -a.y));
}

glm::vec3 screenAccelerationFromMotion(glm::vec3 m, int screenAngleDegrees) {
    // The screen's axes are the device's turned by the screen's angle; the sign turns the
    // reaction to gravity into gravity's own pull, as the accelerometer reads it.
    glm::vec3 onScreen = m;
    switch (((screenAngleDegrees % 360) + 360) % 360) {
        case 90:
            onScreen = {-m.y, m.x, m.z};
            break;
        case 180:
            onScreen = {-m.x, -m.y, m.z};
            break;
        case 270:
            onScreen = {m.y, -m.x, m.z};
            break;
        default:
            break;
    }
    return -onScreen;
}

glm::vec3 calibratedAcceleration(glm::vec3 a, float restRollDegrees) {
    const float r = glm::radians(-restRollDegrees);
    const float c = std::cos(r), s = std::sin(r);
    const glm::vec3 turned(a.x * c - a.y * s, a.x * s + a.y * c, a.z);
    return turned / kGravity;
}

float HorizontalAxis::update(bool left, bool right, float stickX, float dt) {
    const float keys = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    if (std::abs(stickX) >= deadZone) {
        value_ = std::clamp(stickX, -1.0f, 1.0f);
        return value_;
    }
    if (keys != 0.0f) {
        if (value_ * keys < 0.0f) {
            value_ = 0.0f;  // turning the other way starts from the middle
        }
        value_ = std::clamp(value_ + keys * sensitivity * dt, -1.0f, 1.0f);
    } else {
        const float back = gravity * dt;
        value_ = std::abs(value_) <= back ? 0.0f : value_ - back * (value_ > 0 ? 1.0f : -1.0f);
    }
    return value_;
}

}  // namespace dd::input
