#include <gtest/gtest.h>

#include "platform/physics/friction_curve.h"

namespace dd::physics {
namespace {

TEST(FrictionCurve, ValuesAtTheKnotsAndMirrored) {
    const FrictionCurve c{2.0f, 8000.0f, 20.0f, 5000.0f, 1.5f};
    struct Case {
        float slip, force;
    } cases[] = {
        {0.0f, 0.0f},
        {2.0f, 12000.0f},
        {-2.0f, -12000.0f},
        {20.0f, 7500.0f},
        {-20.0f, -7500.0f},
        {50.0f, 7500.0f},
        {11.0f, 9750.0f},  // half way: mean value
        {1.0f, 1.5f * 8000.0f * (1.5f * 0.5f - 0.5f * 0.125f)},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(c.evaluate(k.slip), k.force, 1e-2f) << "slip " << k.slip;
    }
    EXPECT_NEAR(c.slope(2.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(c.slope(20.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(c.slope(0.0f), 1.5f * 1.5f * 8000.0f / 2.0f, 1e-2f);
    EXPECT_FLOAT_EQ(c.slope(-0.5f), c.slope(0.5f));
}

TEST(FrictionCurve, ExtremumAtOrBeyondTheAsymptoteIsClampedBelowIt) {
    // The sideways curve gets 0.2 + |steer| as extremum slip; tilt is not clamped.
    for (float es : {2.0f, 3.5f}) {
        const FrictionCurve c{es, 9000.0f, 2.0f, 7500.0f, 1.0f};
        EXPECT_LT(c.effectiveExtremumSlip(), 2.0f);
        EXPECT_GT(c.effectiveExtremumSlip(), 1.99f);
        EXPECT_NEAR(c.evaluate(c.effectiveExtremumSlip()), 9000.0f, 1e-2f);
        EXPECT_NEAR(c.evaluate(2.0f), 7500.0f, 1e-2f);
        EXPECT_NEAR(c.evaluate(10.0f), 7500.0f, 1e-2f);
        // Between the knots the value stays between them (the second piece never runs back).
        const float mid = c.evaluate(1.995f);
        EXPECT_LE(mid, 9000.0f + 1e-2f);
        EXPECT_GE(mid, 7500.0f - 1e-2f);
    }
}

}  // namespace
}  // namespace dd::physics
