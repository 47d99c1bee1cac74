// The steering input's shaping: what a new player's keys, pad or tilt ask of the wheels at
// town speeds, and the inverse the autopilot steers by.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/steering_input.h"

namespace {

namespace si = dd::vehicle::steering_input;
constexpr float kLock = 35.0f;  // the trucks' maxSteerAngle
constexpr float kStep = 0.02f;

// Front-wheel angle in degrees after following `axis` for `seconds` at `v` m/s from straight,
// then letting go for `after` seconds; the controller's model turns the wheels by steer × lock.
float wheelDegrees(float axis, float v, float seconds, float after = 0.0f) {
    float shaped = 0.0f;
    for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
        shaped = si::follow(shaped, si::target(axis, v, kLock), v, kStep);
    for (float t = 0.0f; t < after - 1e-4f; t += kStep)
        shaped = si::follow(shaped, si::target(0.0f, v, kLock), v, kStep);
    return shaped * kLock;
}

TEST(SteeringInput, TownSpeedInputsTurnTheWheelsGentlyAndCrawlingReachesFullLock) {
    const float v38 = 38.0f / 3.6f;
    // A held tilt of 0.1 g at 38 km/h: under a degree (it put the truck into a tree at 35°).
    EXPECT_LT(wheelDegrees(0.1f / si::kTiltFull, v38, 2.0f), 1.0f);
    // A 0.2 s tap of a key at 38 km/h: under 4° at its peak (it put the truck on the
    // sidewalk at 15°), straight again 0.2 s later.
    EXPECT_LT(wheelDegrees(1.0f, v38, 0.2f), 4.0f);
    EXPECT_EQ(wheelDegrees(1.0f, v38, 0.2f, 0.2f), 0.0f);
    // Held, the key asks for a curve a truck can take at that speed: 5 – 8°.
    EXPECT_GT(wheelDegrees(1.0f, v38, 2.0f), 5.0f);
    EXPECT_LT(wheelDegrees(1.0f, v38, 2.0f), 8.0f);
    // Crawling into a junction (2 m/s) the key gives the full lock within a second.
    EXPECT_FLOAT_EQ(wheelDegrees(1.0f, 2.0f, 1.0f), kLock);
    EXPECT_FLOAT_EQ(wheelDegrees(-1.0f, 2.0f, 1.0f), -kLock);
}

TEST(SteeringInput, AxisForAsksForTheSteeringItWantsUpToTheSpeedsLimit) {
    for (const float v : {0.0f, 3.0f, 6.0f, 10.0f, 14.0f}) {
        for (const float wanted : {-0.15f, -0.05f, 0.0f, 0.02f, 0.1f}) {
            const float axis = si::axisFor(wanted, v, kLock);
            const float reachable = si::limit(v, kLock);
            EXPECT_NEAR(si::target(axis, v, kLock), std::clamp(wanted, -reachable, reachable), 1e-4f)
                << "v " << v << " wanted " << wanted;
        }
    }
    EXPECT_EQ(si::axisFor(1.0f, 10.0f, kLock), 1.0f);  // beyond the limit: full input
}

}  // namespace
