/*
 * Evaluates a tyre force curve and its derivative from the size of the slip, choosing the rising,
 * falling or flat piece. evaluate() and slope() use the same clamped slips, so their pieces meet
 * at the same points.
 */
#include "platform/physics/friction_curve.h"

#include <algorithm>
#include <cmath>

namespace dd::physics {

namespace {
constexpr float kMinSlip = 1e-4f;
}

float FrictionCurve::effectiveExtremumSlip() const {
    const float as = std::max(asymptoteSlip, kMinSlip * 2.0f);
    // Keeps both es and as - es above zero, as both are divisors: an extremum of 3 with an
    // asymptote of 2 becomes 1.998.
    return std::clamp(extremumSlip, kMinSlip, as * 0.999f);
}

float FrictionCurve::evaluate(float slip) const {
    const float x = std::fabs(slip);
    const float es = effectiveExtremumSlip();
    const float as = std::max(asymptoteSlip, kMinSlip * 2.0f);
    float g;
    if (x <= es) {
        const float t = x / es;
        g = extremumValue * (1.5f * t - 0.5f * t * t * t);
    } else if (x <= as) {
        const float u = (x - es) / (as - es);
        // With the defaults, slip 1.5 gives u = 0.5 and a force of 15000 N, halfway between peak
        // and sliding.
        g = extremumValue + (asymptoteValue - extremumValue) * (3.0f * u * u - 2.0f * u * u * u);
    } else {
        g = asymptoteValue;
    }
    return std::copysign(stiffness * g, slip);
}

float FrictionCurve::slope(float slip) const {
    const float x = std::fabs(slip);
    const float es = effectiveExtremumSlip();
    const float as = std::max(asymptoteSlip, kMinSlip * 2.0f);
    if (x <= es) {
        const float t = x / es;
        return stiffness * extremumValue * (1.5f - 1.5f * t * t) / es;
    }
    if (x <= as) {
        const float u = (x - es) / (as - es);
        // Negative on the falling piece when the asymptote value is below the peak: the defaults
        // give -15000 at slip 1.5.
        return stiffness * (asymptoteValue - extremumValue) * (6.0f * u - 6.0f * u * u) / (as - es);
    }
    return 0.0f;
}

}  // namespace dd::physics
