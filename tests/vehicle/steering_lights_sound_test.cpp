// The steering and the lights and sounds on their own.
#include <gtest/gtest.h>

#include "vehicle/lights_sound.h"
#include "vehicle/steering.h"

namespace dd::vehicle {
namespace {

TEST(Steering, TwoStepsTowardTheAxisOnADesktopTheRawTiltOnAPhone) {
    EXPECT_FLOAT_EQ(steering::fromAxis(0.0f, 1.0f, false, 0.0f), 0.27f);
    EXPECT_FLOAT_EQ(steering::fromAxis(0.9f, 1.0f, false, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(steering::fromAxis(0.0f, 1.0f, true, 1.3f), 1.3f);  // not clamped
    EXPECT_FLOAT_EQ(steering::fromTouch(0.0f, -1.0f), -0.07f);
}

TEST(Steering, TheLockShrinksWithSpeedAndEasesWhileBraking) {
    struct Case {
        float speed, maxSteerAngle, expected;
    } cases[] = {{0, 25, 25},
                 {25, 25, 25},
                 {50, 25, 12.5f},
                 {1000, 25, 1.0f},  // at most divided by maxSteerAngle
                 {50, 0.5f, 25}};   // a lock below 1 never divides
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(steering::wheelAngle(3.0f, 1.0f, 25.0f, c.speed, c.maxSteerAngle, false),
                        c.expected)
            << c.speed << " " << c.maxSteerAngle;
    }
    // Eased: 2 % of the way a step, whatever the speed.
    EXPECT_FLOAT_EQ(steering::wheelAngle(10.0f, -1.0f, 25.0f, 0.0f, 25.0f, true), 9.3f);
    EXPECT_EQ(steering::steeringWheelAngles({10, 20, 30}, 0.5f), glm::vec3(10, 20, -30));
    EXPECT_FLOAT_EQ(steering::turnLean(1.0f, 2.0f), -0.02f);
    EXPECT_FLOAT_EQ(steering::turnLean(1.0f, 50.0f), -0.03f);
    EXPECT_FLOAT_EQ(steering::turnLean(-1.0f, 50.0f), 0.03f);
}

TEST(LightsSound, BrakeAndReverseLampsLightByInputGearAndSpeed) {
    using namespace lights_sound;
    EXPECT_TRUE(brakeLampsLit(true, 1.0f, 30.0f));
    EXPECT_TRUE(brakeLampsLit(false, -1.0f, 30.0f));
    EXPECT_TRUE(brakeLampsLit(false, 1.0f, 0.5f));  // standing
    EXPECT_FALSE(brakeLampsLit(false, 0.0f, 30.0f));
    EXPECT_TRUE(reverseLampsLit(0, 2.5f));
    EXPECT_FALSE(reverseLampsLit(0, 2.0f));
    EXPECT_FALSE(reverseLampsLit(1, 30.0f));
    // Sixteen steps of 0.5 from dark to full and back.
    float i = 0.0f;
    for (int n = 0; n < 15; ++n) {
        i = lampIntensity(i, true);
    }
    EXPECT_FLOAT_EQ(i, 7.5f);
    EXPECT_FLOAT_EQ(lampIntensity(i, true), 8.0f);
    EXPECT_FLOAT_EQ(lampIntensity(0.3f, false), 0.0f);
}

TEST(LightsSound, EnginePitchFollowsTheRPMBetweenIdleAndShiftUp) {
    using namespace lights_sound;
    EXPECT_FLOAT_EQ(enginePitch(500.0f, 500.0f, 2500.0f), 0.6f);
    EXPECT_FLOAT_EQ(enginePitch(2500.0f, 500.0f, 2500.0f), 1.1f);
    EXPECT_FLOAT_EQ(enginePitch(0.0f, 500.0f, 2500.0f), 0.475f);
    EXPECT_FLOAT_EQ(enginePitch(90000.0f, 500.0f, 2500.0f), 10.0f);
    EXPECT_FLOAT_EQ(enginePitch(3000.0f, 500.0f, 500.0f), 0.6f);  // no range: idle pitch
    EXPECT_FLOAT_EQ(engineVolume(0.5f, -1.0f), 0.51f);
    EXPECT_FLOAT_EQ(engineVolume(1.505f, 1.0f), 1.5f);
    // The boost sound blends up while boosting and falls 2 per second after.
    EXPECT_FLOAT_EQ(nitroVolume(0.0f, true, 0.02f), 0.2f);
    EXPECT_FLOAT_EQ(nitroVolume(1.0f, false, 0.02f), 0.96f);
    EXPECT_FLOAT_EQ(nitroVolume(0.03f, false, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(flameRate(0.0f, true, 0.02f), 10.0f);
    EXPECT_FLOAT_EQ(flameRate(50.0f, false, 0.02f), 40.0f);
}

}  // namespace
}  // namespace dd::vehicle
