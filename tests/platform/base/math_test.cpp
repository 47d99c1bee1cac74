#include "platform/base/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace dd::math;

constexpr float kDegrees = 2e-3f;  // float quaternions keep angles to about a thousandth degree
constexpr float kUnit = 1e-5f;

const glm::vec3 kRight{1, 0, 0};
const glm::vec3 kUp{0, 1, 0};
const glm::vec3 kForward{0, 0, 1};

std::string text(glm::vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": got " << text(actual) << ", expected " << text(expected);
}

void expectSameRotation(glm::quat actual, glm::quat expected, const std::string& what) {
    EXPECT_LT(angleBetween(actual, expected), kDegrees) << what;
}

void expectSameAngles(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(actual[i], 0.0f) << what;
        EXPECT_LT(actual[i], 360.0f) << what;
        EXPECT_NEAR(deltaAngle(actual[i], expected[i]), 0.0f, kDegrees)
            << what << " axis " << i << ": got " << text(actual) << ", expected " << text(expected);
    }
}

// Where a rotation sends the three axes, worked out by hand from glm's right-handed formulas:
// Ry(a) (x, y, z) = (x cos a + z sin a, y, -x sin a + z cos a),
// Rx(a) (x, y, z) = (x, y cos a - z sin a, y sin a + z cos a),
// Rz(a) (x, y, z) = (x cos a - y sin a, x sin a + y cos a, z).
struct Axes {
    glm::vec3 euler;
    glm::vec3 right, up, forward;
};

TEST(MathEuler, AxesOfKnownRotations) {
    const std::vector<Axes> cases = {
        {{0, 0, 0}, kRight, kUp, kForward},
        // Yaw +90: forward turns right, right turns back.
        {{0, 90, 0}, {0, 0, -1}, kUp, kRight},
        // Pitch +90: forward turns down (nose down), up turns forward.
        {{90, 0, 0}, kRight, kForward, {0, -1, 0}},
        // Roll +90: right turns up, up turns left.
        {{0, 0, 90}, kUp, {-1, 0, 0}, kForward},
        // Roll then yaw: right -> up -> up; up -> left -> forward; forward -> forward -> right.
        // Yaw first would send right to back instead.
        {{0, 90, 90}, kUp, kForward, kRight},
        // Pitch then yaw: forward -> down -> down; right -> right -> back; up -> forward ->
        // right. Yaw first would send forward to right.
        {{90, 90, 0}, {0, 0, -1}, kRight, {0, -1, 0}},
        // Yaw 180: right -> left, forward -> back.
        {{0, 180, 0}, {-1, 0, 0}, kUp, {0, 0, -1}},
    };
    for (const Axes& c : cases) {
        const glm::quat q = fromEuler(c.euler);
        const std::string what = "euler " + text(c.euler);
        expectNear(rotate(q, kRight), c.right, kUnit, what + " right");
        expectNear(rotate(q, kUp), c.up, kUnit, what + " up");
        expectNear(rotate(q, kForward), c.forward, kUnit, what + " forward");
    }
}

TEST(MathEuler, ComposesRollThenPitchThenYaw) {
    const glm::vec3 euler{30, 50, 70};
    const glm::quat byHand = angleAxis(50, kUp) * angleAxis(30, kRight) * angleAxis(70, kForward);
    expectSameRotation(fromEuler(euler), byHand, "q = qy * qx * qz");
    // Applying the three in sequence to a vector gives the same as the combined rotation.
    const glm::vec3 v{0.3f, -1.2f, 2.0f};
    const glm::vec3 stepwise = rotate(
        angleAxis(50, kUp), rotate(angleAxis(30, kRight), rotate(angleAxis(70, kForward), v)));
    expectNear(rotate(fromEuler(euler), v), stepwise, kUnit, "stepwise");
}

TEST(MathEuler, ReadBackGivesAnglesInRangeThatRebuildTheRotation) {
    struct Case {
        glm::vec3 in;
        glm::vec3 expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 135, 300}, {45, 135, 300}},
        {{350, 200, 10}, {350, 200, 10}},
        {{80, 359, 1}, {80, 359, 1}},
        {{300, 90, 180}, {300, 90, 180}},
        // Negative angles come back in [0, 360).
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 720 + 15, 0}, {0, 15, 0}},
        // Pitch past 90 reads back as the same rotation the other way over: (60, 180, 180)
        // sends forward to (0, -sin 60, -cos 60) = (0, -sin 120, cos 120), as (120, 0, 0) does.
        {{120, 0, 0}, {60, 180, 180}},
        // Gimbal: Rx(90) Rz(r) = Ry(-r) Rx(90), so yaw 30 with roll 20 is yaw 10 alone.
        {{90, 30, 20}, {90, 10, 0}},
        // Rx(-90) Rz(r) = Ry(r) Rx(-90): yaw 30 with roll 20 is yaw 50.
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 back = toEuler(fromEuler(c.in));
        expectSameAngles(back, c.expected, "euler " + text(c.in));
        expectSameRotation(fromEuler(back), fromEuler(c.in), "rebuilt " + text(c.in));
    }
    // A hair off the poles yaw and roll are nearly the same turn and their split is ill-posed,
    // but the angles read back must still rebuild the rotation.
    for (float pitch : {89.9999f, 90.0001f, 269.9999f, 89.99f}) {
        for (glm::vec2 yawRoll : {glm::vec2{130, 238}, glm::vec2{52, 306}, glm::vec2{0, 11}}) {
            const glm::quat q = fromEuler({pitch, yawRoll.x, yawRoll.y});
            expectSameRotation(fromEuler(toEuler(q)), q, "near pole " + std::to_string(pitch));
        }
    }
}

TEST(MathRotation, AngleAxisAndAngleBetween) {
    expectNear(rotate(angleAxis(90, {0, 5, 0}), kForward), kRight, kUnit, "unnormalised axis");
    expectSameRotation(angleAxis(30, {0, 0, 0}), glm::identity<glm::quat>(), "zero axis");
    EXPECT_NEAR(angleBetween(fromEuler({0, 10, 0}), fromEuler({0, 70, 0})), 60.0f, kDegrees);
    // q and -q are one rotation; 350 and 10 are 20 apart, not 340.
    EXPECT_NEAR(angleBetween(fromEuler({0, 350, 0}), fromEuler({0, 10, 0})), 20.0f, kDegrees);
    EXPECT_NEAR(angleBetween(fromEuler({0, 90, 0}), -fromEuler({0, 90, 0})), 0.0f, kDegrees);
    EXPECT_NEAR(angleBetween(glm::identity<glm::quat>(), fromEuler({180, 0, 0})), 180.0f, kDegrees);
}

TEST(MathRotation, LookRotation) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        glm::vec3 forward, up, euler;
    };
    const std::vector<Case> cases = {
        {kForward, kUp, {0, 0, 0}},
        {kRight, kUp, {0, 90, 0}},
        {{0, 0, -1}, kUp, {0, 180, 0}},
        {{-3, 0, 0}, kUp, {0, 270, 0}},
        // Parallel to up: straight down is pitch +90, straight up pitch -90, right stays +x.
        {{0, -1, 0}, kUp, {90, 0, 0}},
        {{0, 2, 0}, kUp, {-90, 0, 0}},
        // Diagonals: (1, 0, 1) is yaw 45; (0, -1, 1) is 45 degrees nose down.
        {{1, 0, 1}, kUp, {0, 45, 0}},
        {{0, -1, 1}, kUp, {45, 0, 0}},
        // Ry(45) Rx(45) forward = Ry(45) (0, -s, s) = (s*s, -s, s*s) with s = 1/sqrt 2,
        // which points along (1, -sqrt 2, 1).
        {{1, -r2, 1}, kUp, {45, 45, 0}},
        // Up along +x: roll r sends +y to (-sin r, cos r, 0), so r = -90.
        {kForward, kRight, {0, 0, -90}},
        // A tilted up is straightened to the nearest perpendicular.
        {kForward, {0, 1, 5}, {0, 0, 0}},
        // A zero up counts as +y.
        {kRight, {0, 0, 0}, {0, 90, 0}},
        {{0, 0, 0}, kUp, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string what = "forward " + text(c.forward) + " up " + text(c.up);
        const glm::quat q = lookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, kUnit) << what;
        expectSameRotation(q, fromEuler(c.euler), what);
    }
    // Forward along a non-default up still gives a proper rotation with +z on forward.
    const glm::quat q = lookRotation(kForward, kForward);
    expectNear(rotate(q, kForward), kForward, kUnit, "forward along up");
    EXPECT_NEAR(glm::dot(rotate(q, kRight), rotate(q, kUp)), 0.0f, kUnit);
    expectNear(glm::cross(rotate(q, kRight), rotate(q, kUp)), kForward, kUnit, "handedness");
}

TEST(MathRotation, SlerpTakesTheShortWayAndClampsT) {
    const glm::quat identity = glm::identity<glm::quat>();
    const glm::quat yaw90 = fromEuler({0, 90, 0});
    struct Case {
        const char* what;
        glm::quat a, b;
        float t;
        glm::vec3 euler;
    };
    const std::vector<Case> cases = {
        {"midpoint", identity, yaw90, 0.5f, {0, 45, 0}},
        {"quarter", identity, yaw90, 0.25f, {0, 22.5f, 0}},
        {"t above 1", identity, yaw90, 2.0f, {0, 90, 0}},
        {"t below 0", identity, yaw90, -1.0f, {0, 0, 0}},
        // -yaw90 is the same rotation; the long way would pass through yaw 225.
        {"negated end", identity, -yaw90, 0.5f, {0, 45, 0}},
        // 350 and 10 have a negative dot product as quaternions; the short way passes 0.
        {"across zero", fromEuler({0, 350, 0}), fromEuler({0, 10, 0}), 0.5f, {0, 0, 0}},
        {"unnormalised", identity * 2.0f, yaw90 * 3.0f, 0.5f, {0, 45, 0}},
        // Close rotations take the straight blend; it must still land in the middle.
        {"close", identity, fromEuler({0, 1, 0}), 0.5f, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        const glm::quat q = slerp(c.a, c.b, c.t);
        EXPECT_NEAR(glm::length(q), 1.0f, kUnit) << c.what;
        expectSameRotation(q, fromEuler(c.euler), c.what);
    }
}

TEST(MathSmoothing, SmoothDampOneStepByHand) {
    // smoothTime 1, dt 0.1: omega = 2, x = 0.2,
    // decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.8189471.
    struct Case {
        const char* what;
        float current, target, velocity, maxSpeed;
        float expected, expectedVelocity;
    };
    const float inf = INFINITY;
    const std::vector<Case> cases = {
        // change = -10, temp = (0 + 2 * -10) * 0.1 = -2,
        // velocity = (0 - 2 * -2) * decay = 3.275789, value = 10 + (-12) * decay = 0.172635.
        {"from rest", 0, 10, 0, inf, 0.172635f, 3.275789f},
        // maxChange = 5 * 1 clamps change to -5, so the step aims at 5: temp = -1,
        // velocity = 2 * decay = 1.637894, value = 5 - 6 * decay = 0.086318.
        {"speed cap", 0, 100, 0, 5, 0.086318f, 1.637894f},
        // temp = (100 - 2) * 0.1 = 9.8, value = 1 + 8.8 * decay = 8.2 would pass 1: it stops on
        // the target with no velocity left.
        {"would overshoot", 0, 1, 100, inf, 1.0f, 0.0f},
        // Mirror of "from rest".
        {"downward", 10, 0, 0, inf, 9.827365f, -3.275789f},
    };
    for (const Case& c : cases) {
        float velocity = c.velocity;
        EXPECT_NEAR(smoothDamp(c.current, c.target, velocity, 1.0f, 0.1f, c.maxSpeed), c.expected,
                    1e-4f)
            << c.what;
        EXPECT_NEAR(velocity, c.expectedVelocity, 1e-4f) << c.what;
    }
    float velocity = 3.0f;
    EXPECT_EQ(smoothDamp(4.0f, 10.0f, velocity, 1.0f, 0.0f), 4.0f) << "no time passed";
    EXPECT_EQ(velocity, 3.0f);
}

TEST(MathSmoothing, SmoothDampSettlesWithoutOvershoot) {
    for (float target : {10.0f, -10.0f}) {
        float value = 0.0f;
        float velocity = 0.0f;
        float previous = value;
        for (int frame = 0; frame < 300; ++frame) {  // 5 s at 60 frames per second
            value = smoothDamp(value, target, velocity, 0.3f, 1.0f / 60.0f);
            ASSERT_LE(std::abs(value), 10.0f) << "frame " << frame;
            ASSERT_GE(std::abs(value), std::abs(previous)) << "frame " << frame;
            previous = value;
        }
        EXPECT_NEAR(value, target, 1e-3f);
    }
}

TEST(MathSmoothing, SmoothDampAngleGoesTheShortWayAcrossZero) {
    // 350 -> 10 is +20 degrees: one step is "from rest" scaled by 2, 350 + 0.345270.
    float velocity = 0.0f;
    EXPECT_NEAR(smoothDampAngle(350.0f, 10.0f, velocity, 1.0f, 0.1f), 350.34527f, 1e-3f);

    for (auto [from, to] : {std::pair{350.0f, 10.0f}, std::pair{10.0f, 350.0f}}) {
        float angle = from;
        velocity = 0.0f;
        for (int frame = 0; frame < 300; ++frame) {
            angle = smoothDampAngle(angle, to, velocity, 0.3f, 1.0f / 60.0f);
            // Never more than the 20 degrees between them away from the start.
            ASSERT_LE(std::abs(angle - from), 20.0f + 1e-3f) << "frame " << frame;
        }
        EXPECT_NEAR(deltaAngle(angle, to), 0.0f, 1e-3f) << from << " -> " << to;
    }
}

TEST(MathScalar, GameHelpersTable) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    const std::vector<Case> cases = {
        {"stepToward(0, 10, 3)", stepToward(0, 10, 3), 3},
        {"stepToward(0, 10, 12) lands on target", stepToward(0, 10, 12), 10},
        {"stepToward(5, -5, 2)", stepToward(5, -5, 2), 3},
        {"stepToward(4, 5, 1) exactly d away", stepToward(4, 5, 1), 5},
        {"stepToward(1, 1, 0)", stepToward(1, 1, 0), 1},
        {"moveTowards(-2, 2, 1.5)", moveTowards(-2, 2, 1.5f), -0.5f},
        {"lerp(2, 6, 0.25)", lerp(2, 6, 0.25f), 3},
        {"lerp(2, 6, 1.5) clamps", lerp(2, 6, 1.5f), 6},
        {"lerp(2, 6, -1) clamps", lerp(2, 6, -1), 2},
        {"inverseLerp(2, 6, 3)", inverseLerp(2, 6, 3), 0.25f},
        {"inverseLerp(6, 2, 3) reversed", inverseLerp(6, 2, 3), 0.75f},
        {"inverseLerp(2, 6, 10) clamps", inverseLerp(2, 6, 10), 1},
        {"inverseLerp(3, 3, 3) empty range", inverseLerp(3, 3, 3), 0},
        {"wrap(7, 5)", wrap(7, 5), 2},
        {"wrap(-1, 5)", wrap(-1, 5), 4},
        {"wrap(10, 5)", wrap(10, 5), 0},
        {"wrap(-5, 5)", wrap(-5, 5), 0},
        {"wrap(2.5, 5)", wrap(2.5f, 5), 2.5f},
        {"wrap(3, 0)", wrap(3, 0), 0},
        // triangle(x, 2) has period 4: wrap(x, 4) of 0, 1, 2, 3 gives 2 - |w - 2| = 0, 1, 2, 1.
        {"triangle(0, 2)", triangle(0, 2), 0},
        {"triangle(1, 2)", triangle(1, 2), 1},
        {"triangle(2, 2)", triangle(2, 2), 2},
        {"triangle(3, 2)", triangle(3, 2), 1},
        {"triangle(4, 2)", triangle(4, 2), 0},
        {"triangle(-1, 2) wraps to 3", triangle(-1, 2), 1},
        {"triangle(5.5, 2) wraps to 1.5", triangle(5.5f, 2), 1.5f},
        {"clamp01(-0.5)", clamp01(-0.5f), 0},
        {"clamp01(0.3)", clamp01(0.3f), 0.3f},
        {"clamp01(2)", clamp01(2), 1},
        {"deltaAngle(10, 350)", deltaAngle(10, 350), -20},
        {"deltaAngle(350, 10)", deltaAngle(350, 10), 20},
        {"deltaAngle(0, 180) keeps +180", deltaAngle(0, 180), 180},
        {"deltaAngle(180, 0) gives +180, not -180", deltaAngle(180, 0), 180},
        {"deltaAngle(0, 540)", deltaAngle(0, 540), 180},
        {"deltaAngle(720, 30)", deltaAngle(720, 30), 30},
        {"deltaAngle(0, -190)", deltaAngle(0, -190), 170},
        {"lerpAngle(350, 10, 0.5) goes through 360", lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle(10, 350, 0.25)", lerpAngle(10, 350, 0.25f), 5},
        {"lerpAngle(0, 90, 3) clamps", lerpAngle(0, 90, 3), 90},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
    }
}

}  // namespace
