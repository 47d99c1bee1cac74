// Tilt steering with a calibrated rest angle, and the desktop stand-in axis.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/window/tilt.h"

namespace {

using namespace dd::input;

// Builds gravity vectors for a device rolled by a given angle and checks the tilt functions
// against them, then steps the keyboard and stick axis through time. Zero roll points gravity
// along -y. The axis keeps its value between updates, so the order of those steps matters.
glm::vec3 gravityAtRoll(float degrees) {
    const float r = glm::radians(degrees);
    return {kGravity * std::sin(r), -kGravity * std::cos(r), 0.0f};
}

TEST(TiltInput, RestAngleReadsZeroAndFurtherTiltReadsItsSine) {
    for (float rest : {0.0f, 25.0f, -40.0f}) {
        EXPECT_NEAR(rollDegrees(gravityAtRoll(rest)), rest, 1e-3f);
        EXPECT_NEAR(calibratedAcceleration(gravityAtRoll(rest), rest).x, 0.0f, 1e-5f);
        // The angle is subtracted before the sine: sin(55° - 25°) = 0.5, whereas sin 55° - sin 25°
        // would give about 0.4.
        EXPECT_NEAR(calibratedAcceleration(gravityAtRoll(rest + 30), rest).x, 0.5f, 1e-4f);
        EXPECT_NEAR(calibratedAcceleration(gravityAtRoll(rest - 30), rest).x, -0.5f, 1e-4f);
    }
    EXPECT_EQ(rollDegrees({0, 0, kGravity}), 0.0f) << "flat on a table";
}

TEST(TiltInput, BrowserMotionReadsAsTheAccelerometerForEachScreenTurn) {
    // A phone rolled 30 degrees to the right, the screen upright, as the browser reports the
    // reaction to gravity on the device's portrait axes for each way the screen is turned.
    const float s = kGravity * 0.5f, c = kGravity * std::cos(glm::radians(30.0f));
    struct Case {
        int angle;
        glm::vec3 motion;
    };
    const Case cases[] = {
        {0, {-s, c, 0}},    // portrait
        {90, {c, s, 0}},    // landscape, the top to the left
        {-270, {c, s, 0}},  // the same turn, named the other way round
        {270, {-c, -s, 0}}, // landscape, the top to the right
        {180, {s, -c, 0}},  // upside down
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        const glm::vec3 a = screenAccelerationFromMotion(k.motion, k.angle);
        EXPECT_NEAR(rollDegrees(a), 30.0f, 1e-3f);
        EXPECT_NEAR(calibratedAcceleration(a, 0.0f).x, 0.5f, 1e-4f) << "tilting right steers right";
    }
    EXPECT_NEAR(screenAccelerationFromMotion({0, 0, kGravity}, 90).z, -kGravity, 1e-5f)
        << "flat on a table";
}

TEST(TiltInput, KeysRampStickSetsAndReleaseFallsBack) {
    HorizontalAxis axis;
    // The ramp is 3 per second, so 0.1 s gives 0.3.
    EXPECT_NEAR(axis.update(false, true, 0, 0.1f), 0.3f, 1e-6f);
    for (int i = 0; i < 10; ++i) {
        axis.update(false, true, 0, 0.1f);
    }
    EXPECT_FLOAT_EQ(axis.value(), 1.0f);
    EXPECT_NEAR(axis.update(true, false, 0, 0.1f), -0.3f, 1e-6f) << "flip snaps through 0";
    EXPECT_NEAR(axis.update(false, false, 0, 0.05f), -0.15f, 1e-6f);
    EXPECT_FLOAT_EQ(axis.update(false, false, 0, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(axis.update(false, false, 0.1f, 0.1f), 0.0f) << "inside the dead zone";
    EXPECT_FLOAT_EQ(axis.update(false, false, -0.6f, 0.1f), -0.6f);
}

}  // namespace
