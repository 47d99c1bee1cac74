// The wheel effect's choice and the visual wheel's height on their own.
#include "vehicle/wheel_effects.h"

#include <gtest/gtest.h>

namespace dd::vehicle::wheel_effects {
namespace {

TEST(WheelEffects, TheEffectByGroundSpeedBrakeSlideAndWheel) {
    struct Case {
        const char* what;
        bool grounded;
        float speed;
        bool brake;
        // Slip counts by size, whatever its sign: -0.7 skids a rear wheel, while 0.6 on the road
        // stays quiet. With the brake on, accel -1 makes a front wheel skid where 0 leaves the
        // effect unchanged.
        float side, accel;
        bool rear;
        Dust expected;
    } cases[] = {
        {"dusty surface, moving", true, 6, false, 0, 1, false, Dust::rolling},
        {"dusty surface, crawling", true, 4, false, 0, 1, false, Dust::quiet},
        {"road, rolling straight", false, 30, false, 0.6f, 1, true, Dust::quiet},
        {"braking at a standstill", false, 1, true, 0, 0, true, Dust::quiet},
        {"dusty surface, braking", true, 30, true, 0, 0, false, Dust::unchanged},
        {"rear wheel braking", false, 30, true, 0, 0, true, Dust::skidding},
        {"rear wheel sliding", false, 30, false, -0.7f, 1, true, Dust::skidding},
        {"front wheel braking", false, 30, true, 0, 0, false, Dust::unchanged},
        {"front wheel sliding", false, 30, false, 0.7f, 1, false, Dust::unchanged},
        {"front wheel, throttle back", false, 30, true, 0, -1, false, Dust::skidding},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dust(c.grounded, c.speed, c.brake, c.side, c.accel, c.rear), c.expected)
            << c.what;
    }
    // Either the brake or a slip of either sign is enough, 0.6 but not 0.5; at speed 1 even
    // braking is silent.
    EXPECT_TRUE(skidSound(true, 0.0f, 2.0f));
    EXPECT_TRUE(skidSound(false, -0.6f, 2.0f));
    EXPECT_FALSE(skidSound(false, 0.5f, 2.0f));
    EXPECT_FALSE(skidSound(true, 0.0f, 1.0f));
    // Both values fit speed / 60 capped at 1: 90 / 60 = 1.5 is held at 1.
    EXPECT_FLOAT_EQ(skidVolume(30.0f), 0.5f);
    EXPECT_FLOAT_EQ(skidVolume(90.0f), 1.0f);
}

TEST(WheelEffects, TheVisualWheelFollowsTheGroundUpToItsRestHeight) {
    // The wheel centre 0.1 m nearer the ground than its radius: lifted by 0.1.
    EXPECT_FLOAT_EQ(wheelHeight(-0.5f, 0.3f, 0.4f, 0.0f), -0.4f);
    // Ground farther than the radius lowers the wheel: -0.5 + 0.4 - 0.6 = -0.7.
    EXPECT_FLOAT_EQ(wheelHeight(-0.5f, 0.6f, 0.4f, 0.0f), -0.7f);
    EXPECT_FLOAT_EQ(wheelHeight(-0.5f, -1.0f, 0.4f, 0.0f), 0.0f);  // never above topY
    // The same sum would give -0.5 + 0.4 - 20 = -20.1, but the drop stops at -10.
    EXPECT_FLOAT_EQ(wheelHeight(-0.5f, 20.0f, 0.4f, 0.0f), -10.0f);
}

}  // namespace
}  // namespace dd::vehicle::wheel_effects
