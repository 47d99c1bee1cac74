// The drivetrain's rules on their own: ratios, engine RPM and torque, the shift rules, the
// reverse flip and the boost.
#include "vehicle/drivetrain.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd::vehicle::drivetrain {
namespace {

const std::vector<float> kGears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};

TEST(Drivetrain, AGearWithoutARatioDrivesOnTheNearestOne) {
    struct Case {
        std::vector<float> gears;
        int gear;
        float ratio;
    } cases[] = {{kGears, 0, -10.0f},    {kGears, 1, 9.0f},  {kGears, 5, 2.5f},
                 {kGears, 6, 2.5f},      {kGears, -1, 9.0f},  // neutral from the HUD: first gear
                 {{-10.0f}, -1, -10.0f}, {{}, 3, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(gearRatio(c.gears, c.gear), c.ratio) << c.gear << " of " << c.gears.size();
    }
}

TEST(Drivetrain, EngineRPMFollowsTheMeanDrivenWheelAndTheLimiterDropsIt) {
    // Two driven wheels at 200 RPM in first (ratio 9): 5 % of the way to 1800.
    EXPECT_FLOAT_EQ(nextEngineRPM(0.0f, 400.0f, 2, 9.0f), 90.0f);
    // One wheel (or none) is not averaged; reverse's negative ratio still revs the engine up.
    EXPECT_FLOAT_EQ(nextEngineRPM(0.0f, 200.0f, 1, -10.0f), 100.0f);
    EXPECT_FLOAT_EQ(nextEngineRPM(1000.0f, 0.0f, 0, 9.0f), 950.0f);
    // Settled at 5400 it stays; past 5500 it drops to 5200 in one step.
    EXPECT_FLOAT_EQ(nextEngineRPM(5400.0f, 1200.0f, 2, 9.0f), 5400.0f);
    EXPECT_FLOAT_EQ(nextEngineRPM(5900.0f, 1200.0f, 2, 9.0f), 5200.0f);
}

TEST(Drivetrain, TorqueTakesTheEfficiencyOfTheEnginesTableEntry) {
    const std::vector<float> eff{0.6f, 0.65f, 0.7f};
    struct Case {
        float rpm, step, ratio, expected;
    } cases[] = {{0, 250, 9, 9 * 120 * 0.6f},    {249, 250, 9, 9 * 120 * 0.6f},
                 {250, 250, 9, 9 * 120 * 0.65f}, {9000, 250, 9, 9 * 120 * 0.7f},  // last entry
                 {300, 0, 9, 9 * 120 * 0.65f},  // a step of 0 counts as 250
                 {0, 250, -10, -10 * 120 * 0.6f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(engineTorque(eff, c.step, c.rpm, c.ratio, 120.0f), c.expected) << c.rpm;
    }
    EXPECT_EQ(engineTorque({}, 250.0f, 1000.0f, 9.0f, 120.0f), 0.0f);
    // A long table is read up to entry 21 only.
    std::vector<float> longTable(30, 1.0f);
    longTable[21] = 0.05f;
    EXPECT_FLOAT_EQ(engineTorque(longTable, 250.0f, 7000.0f, 1.0f, 100.0f), 5.0f);
}

// With the throttle on the torque builds toward 10 × the step's torque; a wheel spinning past
// wantedRPM gets none; braking or coasting leaves it as it was.
TEST(Drivetrain, MotorTorqueBuildsAndIsCutAboveWantedRPM) {
    float t = 0.0f;
    for (int i = 0; i < 200; ++i) {
        t = motorTorque(t, 150.0f, 200.0f, false, 1.0f, 648.0f);
    }
    EXPECT_NEAR(t, 6480.0f, 0.1f);
    EXPECT_EQ(motorTorque(t, 201.0f, 200.0f, false, 1.0f, 648.0f), 0.0f);
    EXPECT_EQ(motorTorque(t, -201.0f, -200.0f, false, 1.0f, 648.0f), 0.0f);
    EXPECT_EQ(motorTorque(t, 150.0f, 200.0f, true, 1.0f, 648.0f), t);
    EXPECT_EQ(motorTorque(t, 150.0f, 200.0f, false, 0.0f, 648.0f), t);
}

TEST(Drivetrain, AutomaticRequestsByGearThrottleSpeedAndRPM) {
    struct Case {
        const char* what;
        ShiftInputs in;
        Shift expected;
    } cases[] = {
        {"reverse, throttle forward, crawling", {0, 1, 4, 0, false}, Shift::up},
        {"reverse, throttle forward, moving", {0, 1, 6, 3000, false}, Shift::none},
        {"first, throttle back, crawling", {1, -1, 4, 0, false}, Shift::down},
        {"first, throttle back, moving", {1, -1, 6, 0, false}, Shift::none},
        {"high RPM, throttle, fast", {2, 1, 11, 2600, false}, Shift::up},
        {"high RPM but braking", {2, 1, 11, 2600, true}, Shift::none},
        {"high RPM but slow", {2, 1, 10, 2600, false}, Shift::none},
        {"low RPM in second", {2, 0, 30, 1400, false}, Shift::down},
        {"low RPM in first", {1, 0, 30, 1400, false}, Shift::none},
        {"between the thresholds", {3, 1, 30, 2000, false}, Shift::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(automaticShift(c.in), c.expected) << c.what;
    }
}

// Up and down are one rule: they differ in their guard and in the delay they start.
TEST(Drivetrain, ShiftRequestsObeyTheDelayAndTheEndsOfTheTable) {
    struct Case {
        const char* what;
        Shift request;
        int gear;
        float now, delay;
        std::optional<float> next;
    } cases[] = {
        {"up", Shift::up, 1, 2.0f, 0.0f, 3.0f},
        {"down", Shift::down, 3, 2.0f, 0.0f, 2.1f},
        {"up at the end of the delay", Shift::up, 1, 2.0f, 2.0f, 3.0f},
        {"up within the delay", Shift::up, 1, 1.9f, 2.0f, std::nullopt},
        {"down within the delay", Shift::down, 3, 1.9f, 2.0f, std::nullopt},
        {"up from the last gear", Shift::up, 5, 9.0f, 0.0f, std::nullopt},
        {"up from below the last gear", Shift::up, 4, 9.0f, 0.0f, 10.0f},
        {"down from first", Shift::down, 1, 9.0f, 0.0f, 9.1f},
        {"down from reverse", Shift::down, 0, 9.0f, 0.0f, std::nullopt},
        {"no request", Shift::none, 2, 9.0f, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto next = acceptShift(c.request, c.gear, 6, c.now, c.delay);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.what;
        if (next) {
            EXPECT_FLOAT_EQ(*next, *c.next) << c.what;
        }
    }
}

TEST(Drivetrain, ReverseTurnsTheHudsThrottleAroundBelowItsTopSpeed) {
    // Reverse ratio -10: the flip holds below speed 100.
    EXPECT_EQ(reverseThrottle(0, -1.0f, 20.0f, -10.0f), 1.0f);
    EXPECT_EQ(reverseThrottle(0, 1.0f, 20.0f, -10.0f), -1.0f);  // forward throttle brakes
    EXPECT_EQ(reverseThrottle(0, -1.0f, 100.0f, -10.0f), -1.0f);
    EXPECT_EQ(reverseThrottle(2, -1.0f, 20.0f, -10.0f), -1.0f);  // forward gears: as given
    // The body leans with the throttle, less in the higher gears; reverse leans as first.
    EXPECT_FLOAT_EQ(throttleLean(0, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(throttleLean(1, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(throttleLean(4, -1.0f), -0.05f);
}

TEST(Drivetrain, RevvingAgainstTheBrakeInFirstOrReverseRocksTheBody) {
    EXPECT_TRUE(revvingAgainstBrake(true, 1));
    EXPECT_TRUE(revvingAgainstBrake(true, 0));
    EXPECT_FALSE(revvingAgainstBrake(true, 2));
    EXPECT_FALSE(revvingAgainstBrake(false, 1));
    EXPECT_EQ(drivenWheelRpm(150.0f, true, 1, 1.0f, 500.0f), 500.0f);
    EXPECT_EQ(drivenWheelRpm(150.0f, true, 3, 1.0f, 500.0f), 150.0f);
    // A triangle wave from -1 to 1 and back, period 0.4 / |accel| s.
    EXPECT_FLOAT_EQ(brakeRock(0.0f, 1.0f, 500.0f), -1.0f);
    EXPECT_FLOAT_EQ(brakeRock(0.2f, 1.0f, 500.0f), 1.0f);
    EXPECT_FLOAT_EQ(brakeRock(0.4f, 1.0f, 500.0f), -1.0f);
    EXPECT_FLOAT_EQ(brakeRock(0.4f, 0.5f, 500.0f), 1.0f);
    EXPECT_EQ(brakeRock(0.2f, 1.0f, 1.0f), 0.0f);  // not revving yet
}

TEST(Drivetrain, TheBoostDrainsDisarmsAndRearmsAboveTwenty) {
    const float dt = 0.02f, carPower = 120.0f, shiftPower = 150.0f;
    Boost b{false, 100.0f, 100.0f};
    EXPECT_FALSE(boosting(b, true, 2, 60.0f, 0.0f)) << "not armed yet";
    b = nextBoost(b, false, dt, carPower, shiftPower);
    EXPECT_TRUE(b.armed);
    EXPECT_EQ(b.torque, carPower);
    struct Case {
        bool shift;
        int gear;
        float speed, steer;
        bool on;
    } conditions[] = {{true, 2, 60, 0.1f, true},
                      {false, 2, 60, 0, false},
                      {true, 1, 60, 0, false},
                      {true, 2, 50, 0, false},
                      {true, 2, 60, -0.2f, false}};
    for (const Case& c : conditions) {
        EXPECT_EQ(boosting(b, c.shift, c.gear, c.speed, c.steer), c.on)
            << c.gear << " " << c.speed << " " << c.steer;
    }
    // 10 per second at each evaluation: 500 evaluations of 0.02 s empty the reserve.
    int evaluations = 0;
    while (b.reserve > 0.0f && evaluations < 1000) {
        b = nextBoost(b, true, dt, carPower, shiftPower);
        EXPECT_EQ(b.torque, b.reserve > 0.0f ? shiftPower : carPower);
        ++evaluations;
    }
    EXPECT_NEAR(evaluations, 500, 1);
    EXPECT_TRUE(b.armed) << "it disarms at the first evaluation that finds it empty";
    b = nextBoost(b, true, dt, carPower, shiftPower);
    EXPECT_FALSE(b.armed);
    EXPECT_EQ(b.torque, carPower);
    // Refilling at 5 per second, it re-arms once past 20.
    while (b.reserve <= 20.0f) {
        EXPECT_FALSE(b.armed);
        b = nextBoost(b, false, dt, carPower, shiftPower);
    }
    b = nextBoost(b, false, dt, carPower, shiftPower);
    EXPECT_TRUE(b.armed);
}

}  // namespace
}  // namespace dd::vehicle::drivetrain
