#pragma once
// The Intelligent Driver Model: how hard a driver speeds up or brakes given the speed they
// want and the car (or stop line) ahead. Smooth queues form and release from it alone.
#include <algorithm>
#include <cmath>

namespace dd::traffic {

struct DriverParams {
    float maxAccel = 1.5f;      ///< m/s², comfortable acceleration
    float comfortBrake = 2.5f;  ///< m/s², comfortable braking
    float minGap = 2.0f;        ///< metres kept to the car ahead at a standstill
    float headway = 1.2f;       ///< seconds of time gap at speed
};

/// Acceleration in m/s² at speed v (m/s) wanting speed v0, with a leader `gap` metres ahead
/// (bumper to bumper) closing at `closing` m/s (own speed minus the leader's); gap < 0: none.
inline float idmAccel(const DriverParams& p, float v, float v0, float gap, float closing) {
    const float ratio = v0 > 0.01f ? v / v0 : 10.0f;
    float a = p.maxAccel * (1.0f - ratio * ratio * ratio * ratio);
    if (gap >= 0.0f) {
        const float want =
            p.minGap +
            std::max(0.0f,
                     v * p.headway + v * closing / (2.0f * std::sqrt(p.maxAccel * p.comfortBrake)));
        const float g = std::max(gap, 0.05f);
        a -= p.maxAccel * (want / g) * (want / g);
    }
    return std::max(a, -9.0f);
}

}  // namespace dd::traffic
