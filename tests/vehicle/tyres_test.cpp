// The tyres on their own: which wheels brake, how slip drifts, and the grip that follows.
#include "vehicle/tyres.h"

#include <gtest/gtest.h>

namespace dd::vehicle::tyres {
namespace {

// Negative throttle brakes both axles, whatever the brake flag says. With the throttle at zero or
// forward, the brake flag makes a front wheel hold, and a rear wheel brakes when the throttle is
// zero.
TEST(Tyres, WhichWheelsBrakeByThrottleAndBrake) {
    struct Case {
        float accel;
        bool brake, front;
        Braking expected;
    } cases[] = {{0, false, true, Braking::rolling},   {1, false, false, Braking::rolling},
                 {0, true, true, Braking::holding},    {1, true, true, Braking::holding},
                 {0, true, false, Braking::braking},   {-1, false, true, Braking::braking},
                 {-1, false, false, Braking::braking}, {-1, true, true, Braking::braking}};
    for (const Case& c : cases) {
        EXPECT_EQ(braking(c.accel, c.brake, c.front), c.expected)
            << c.accel << " " << c.brake << " " << c.front;
    }
    EXPECT_EQ(rollingBrakeTorque(0.0f), 1000.0f);  // the parking brake
    EXPECT_EQ(rollingBrakeTorque(1.0f), 0.0f);
}

TEST(Tyres, SlipDriftsTowardItsTargetForEachCase) {
    struct Case {
        const char* what;
        // The calls run while the table is built, so a failure can name its case only through
        // what.
        float got, expected;
    } cases[] = {
        {"standing", rollingSlip(1.0f, 0.0f, 0.5f), 1.0f + (0.01f - 1.0f) * 0.02f},
        {"moving", rollingSlip(1.0f, 50.0f, 0.5f), 1.0f + (1.5f - 1.0f) * 0.02f},
        {"fast, steering", rollingSlip(1.0f, 120.0f, -0.5f), 1.0f + (1.5f - 1.0f) * 0.02f},
        {"fast, straight", rollingSlip(2.0f, 120.0f, 0.0f), 2.0f + (1.0f - 2.0f) * 0.02f},
        {"rear wheel against the throttle", brakingSlip(1.0f, 30.0f, 0.5f, true, true),
         1.0f + (5.0f - 1.0f) * 0.005f},
        {"front wheel, throttle back", brakingSlip(2.0f, 30.0f, -1.0f, false, false),
         2.0f + (1.0f - 2.0f) * 0.002f},
        {"standing, throttle back", brakingSlip(2.0f, 0.5f, -1.0f, false, true),
         2.0f + (0.0f - 2.0f) * 0.02f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
    }
}

TEST(Tyres, GripFallsWithSlipAndStaysFiniteAtNone) {
    // Grip is the first argument over the sum of the two slips: 2 / (1.5 + 0.5) = 1.
    EXPECT_FLOAT_EQ(gripStiffness(2.0f, 0.01f, 0.0f), 200.0f);
    EXPECT_FLOAT_EQ(gripStiffness(2.0f, 1.5f, 0.5f), 1.0f);
    // With no slip at all the divisor acts as 0.001, which gives 2000 instead of a division by
    // zero.
    EXPECT_FLOAT_EQ(gripStiffness(2.0f, 0.0f, 0.0f), 2000.0f);
    EXPECT_FLOAT_EQ(sidewaysExtremumSlip(-0.5f), 0.7f);
}

}  // namespace
}  // namespace dd::vehicle::tyres
