#include "vehicle/steering_input.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"

namespace dd::vehicle::steering_input {

namespace {
constexpr float kLinear = 0.4f;        // share of the curve that is linear
constexpr float kPull = 12.0f;         // m²/s²: wheelbase × sideways pull at full input
constexpr float kMinLimit = 0.12f;     // enough to change lanes at any speed
constexpr float kRateStill = 2.5f;     // per second, standing
constexpr float kRateFast = 0.5f;      // per second, at kFastSpeed and above
constexpr float kFastSpeed = 10.0f;    // m/s, about 36 km/h
constexpr float kCentreRate = 4.0f;    // per second, back toward the middle
constexpr float kPi = 3.14159265358979f;
}  // namespace

float curve(float x) {
    const float c = std::clamp(x, -1.0f, 1.0f);
    return kLinear * c + (1.0f - kLinear) * c * c * c;
}

float limit(float speedMs, float maxSteerDeg) {
    const float v = std::abs(speedMs);
    if (maxSteerDeg <= 0.0f || v < 1e-3f)
        return 1.0f;
    const float wantedDeg = std::atan(kPull / (v * v)) * 180.0f / kPi;
    return std::clamp(wantedDeg / maxSteerDeg, kMinLimit, 1.0f);
}

float target(float axis, float speedMs, float maxSteerDeg) {
    return curve(axis) * limit(speedMs, maxSteerDeg);
}

float axisFor(float steer, float speedMs, float maxSteerDeg) {
    const float y = std::clamp(steer / limit(speedMs, maxSteerDeg), -1.0f, 1.0f);
    // curve is odd and rising: Newton's method from y itself converges in a few steps.
    float x = y;
    for (int i = 0; i < 8; ++i) {
        const float slope = kLinear + 3.0f * (1.0f - kLinear) * x * x;
        x -= (curve(x) - y) / slope;
    }
    return std::clamp(x, -1.0f, 1.0f);
}

float follow(float current, float wanted, float speedMs, float dt) {
    const bool outward = std::abs(wanted) > std::abs(current) && wanted * current >= 0.0f;
    const float t = std::clamp(std::abs(speedMs) / kFastSpeed, 0.0f, 1.0f);
    const float rate = outward ? kRateStill + (kRateFast - kRateStill) * t : kCentreRate;
    return dd::math::stepToward(current, wanted, rate * dt);
}

}  // namespace dd::vehicle::steering_input
