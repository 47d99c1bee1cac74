// The autopilot's driving rules as plain functions: gears by engine speed, speed toward a
// target behind a car or a stop point, pursuit steering, lights and indicators.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/driving.h"
#include "autopilot/polyline.h"

namespace dd::autopilot {
namespace {

const std::vector<float> kRatios = {-10, 9, 6, 4.5, 3, 2.5, 2};

TEST(AutopilotGears, ShiftsByEngineSpeedAndDropsToFirstBeforeAStop) {
    struct Case {
        int gear;
        float rpm, speed;
        bool stopping;
        int want;
    };
    const Case cases[] = {
        {-1, 0, 0, false, 1},      // neutral: first gear to move off
        {0, 0, 0, false, 1},       // reverse when the road goes forward
        {1, 1200, 3, false, 1},    // first, engine still low
        {1, 1350, 5, false, 1},    // first, not yet
        {1, 1450, 6, false, 2},    // first, revving: up
        {2, 1200, 6, false, 2},    // second: third would lug the engine (900 rpm)
        {2, 1450, 6, false, 3},    // second, revving: third keeps 1090 rpm
        {3, 1800, 9, false, 4},    // up from third: 1200 rpm in fourth
        {4, 1300, 9, false, 4},    // fourth below the up-shift: stays
        {3, 800, 5, false, 2},     // slowing: down
        {2, 1700, 6, true, 2},     // no up-shift into a stop
        {3, 1200, 1.5f, true, 1},  // crawling into a stop: first
        {6, 1700, 10, false, 6},   // top gear stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(wantedGear(kRatios, c.gear, c.rpm, c.speed, c.stopping), c.want)
            << "gear " << c.gear << " at " << c.rpm << " rpm";
}

TEST(AutopilotSpeed, FreeRoadApproachesCruiseAndACarAheadSlowsIt) {
    const FollowParams p;
    EXPECT_NEAR(followAccel(p, 0, 10, -1, 0), p.maxAccel, 1e-5);
    EXPECT_NEAR(followAccel(p, 10, 10, -1, 0), 0.0f, 1e-5);
    // A standing car 20 m ahead at 10 m/s: brake hard; 200 m ahead: barely notice.
    EXPECT_LT(followAccel(p, 10, 10, 20, 10), -p.comfortBrake);
    EXPECT_GT(followAccel(p, 5, 10, 200, 0), 0.5f);
    // Following a car at our speed at a comfortable gap: roughly steady.
    EXPECT_NEAR(followAccel(p, 8, 10, p.minGap + 8 * p.headway + 4, 0), 0.0f, 0.6f);
}

TEST(AutopilotSpeed, BrakingIntoAPointComesToRestOnIt) {
    // Integrate the wanted acceleration: the truck stops within a metre of the point, never
    // past it.
    const FollowParams p;
    float x = 0, v = 10;
    const float target = 60;
    for (int i = 0; i < 3000 && !(v < 0.01f && i > 10); ++i) {
        const float a = std::min(followAccel(p, v, 10, -1, 0), stopAccel(p, v, target - x));
        v = std::max(0.0f, v + a * 0.02f);
        x += v * 0.02f;
    }
    EXPECT_LT(v, 0.05f);
    EXPECT_LE(x, target + 0.5f);
    EXPECT_GT(x, target - 1.5f);
}

TEST(AutopilotSpeed, PedalsHoldTheirStateThroughSmallDemands) {
    EXPECT_EQ(pedalsFor(0.5f, 5, false, {}), (Pedals{true, false}));
    EXPECT_EQ(pedalsFor(0.1f, 5, false, {}), (Pedals{false, false}));
    EXPECT_EQ(pedalsFor(0.1f, 5, false, {true, false}), (Pedals{true, false}));
    EXPECT_EQ(pedalsFor(-0.5f, 5, false, {}), (Pedals{false, false}));
    EXPECT_EQ(pedalsFor(-0.5f, 5, false, {false, true}), (Pedals{false, true}));
    EXPECT_EQ(pedalsFor(-1.5f, 5, false, {}), (Pedals{false, true}));
    EXPECT_EQ(pedalsFor(0.8f, 0.2f, true, {}), (Pedals{false, true}));
}

TEST(AutopilotSteering, PursuitSteersTowardTheLineAndStraightOnIt) {
    const Polyline line({{0, 0, 0}, {0, 0, 100}});
    // On the line, heading along it: straight.
    EXPECT_NEAR(pursuitSteer(line, 10, {0, 0, 10}, {0, 0, 1}, 5), 0.0f, 1e-4);
    // Left of the line (x < 0): steer right (positive); right of it: left.
    EXPECT_GT(pursuitSteer(line, 10, {-3, 0, 10}, {0, 0, 1}, 5), 0.1f);
    EXPECT_LT(pursuitSteer(line, 10, {3, 0, 10}, {0, 0, 1}, 5), -0.1f);
    // A right-angle corner to the right ahead at a crawl: turning right.
    const Polyline corner({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}});
    EXPECT_GT(pursuitSteer(corner, 18, {0, 0, 18}, {0, 0, 1}, 2), 0.3f);
    // Facing away from the line entirely: full lock.
    EXPECT_NEAR(std::fabs(pursuitSteer(line, 10, {0, 0, 10}, {0, 0, -1}, 2)), 1.0f, 1e-4);
}

TEST(AutopilotSteering, PursuitKeepsAKinematicTrucksFrontInLaneOnACurvedLine) {
    // A bicycle-model truck driven by the pursuit law through a right-angle bend of 15 m
    // radius, as a turn path through a junction is: its front bumper (a wheelbase ahead of its
    // middle) stays within 0.75 m of the line, so it does not swing over the far lane, and its
    // middle within 1.5 m (the rear axle cuts the corner, as a long vehicle's does).
    std::vector<glm::vec3> points = {{0, 0, 0}, {0, 0, 40}};
    for (int i = 1; i <= 12; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i) / 12.0f);
        points.push_back({15 - 15 * std::cos(a), 0, 40 + 15 * std::sin(a)});
    }
    points.push_back({60, 0, 55});
    const Polyline line(points);
    glm::vec2 pos{0.5f, 0.0f};
    float heading = 0;  // radians from +z toward +x
    const float v = 5, wheelbase = 5, dt = 0.02f;
    float s = 0, sFront = 0, worstMiddle = 0, worstFront = 0;
    auto offLine = [&](glm::vec3 p, float& along) {
        along = line.project(p, std::max(0.0f, along - 3), 40);
        const glm::vec3 on = line.pointAt(along);
        return glm::length(glm::vec2{on.x - p.x, on.z - p.z});
    };
    for (int i = 0; i < 2000 && s < line.length() - 8; ++i) {
        // pos is the rear axle; the truck's position is its middle, half a wheelbase ahead.
        const glm::vec3 f{std::sin(heading), 0, std::cos(heading)};
        const glm::vec3 p3 = glm::vec3{pos.x, 0, pos.y} + f * (wheelbase * 0.5f);
        worstMiddle = std::max(worstMiddle, offLine(p3, s));
        if (s < line.length() - 12)
            worstFront = std::max(worstFront, offLine(p3 + f * wheelbase, sFront));
        const float steer = pursuitSteer(line, s, p3, f, v);
        const float delta = glm::radians(steer * 35.0f);
        heading += v / wheelbase * std::tan(delta) * dt;
        pos += glm::vec2{std::sin(heading), std::cos(heading)} * v * dt;
    }
    EXPECT_GT(s, line.length() - 9);
    EXPECT_LT(worstFront, 0.75f);
    EXPECT_LT(worstMiddle, 1.5f);
}

TEST(AutopilotLights, StopsOnRedAndOnAmberOnlyWhenItCan) {
    const float b = 3.0f;
    EXPECT_TRUE(stopForLamp(Lamp::Red, 5, 10, b));
    EXPECT_TRUE(stopForLamp(Lamp::Red, 60, 10, b));
    EXPECT_FALSE(stopForLamp(Lamp::Red, -1, 10, b));   // already over the line
    EXPECT_TRUE(stopForLamp(Lamp::Amber, 40, 10, b));  // 1.25 m/s² will do
    EXPECT_FALSE(stopForLamp(Lamp::Amber, 8, 10, b));  // 6.25 m/s²: go on
    EXPECT_FALSE(stopForLamp(Lamp::Green, 5, 10, b));
    EXPECT_FALSE(stopForLamp(Lamp::None, 5, 10, b));
}

TEST(AutopilotIndicators, TurnDirectionAndWhenTheIndicatorIsOn) {
    EXPECT_EQ(turnBetween({0, 0, 1}, {1, 0, 0}), Turn::Right);
    EXPECT_EQ(turnBetween({0, 0, 1}, {-1, 0, 0}), Turn::Left);
    EXPECT_EQ(turnBetween({0, 0, 1}, {0.2f, 0, 1}), Turn::Straight);
    EXPECT_EQ(turnBetween({1, 0, 0}, {0, 0, -1}), Turn::Right);

    const std::vector<TurnMark> turns = {{Turn::Left, 100, 120}, {Turn::Right, 300, 320}};
    const SignalTiming t;  // on 45 m before, off 6 m after
    struct Case {
        float s;
        Turn want;
    };
    for (const Case& c :
         {Case{10, Turn::Straight}, Case{60, Turn::Left}, Case{110, Turn::Left},
          Case{125, Turn::Left}, Case{127, Turn::Straight}, Case{250, Turn::Straight},
          Case{260, Turn::Right}, Case{330, Turn::Straight}})
        EXPECT_EQ(wantedIndicator(turns, c.s, t), c.want) << "at " << c.s << " m";
}

TEST(AutopilotPolyline, MeasuresProjectsAndSeesBends) {
    const Polyline line({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 10}});
    EXPECT_EQ(line.points().size(), 3u);  // the repeated point is dropped
    EXPECT_FLOAT_EQ(line.length(), 20.0f);
    EXPECT_FLOAT_EQ(line.pointAt(15).x, 5.0f);
    EXPECT_NEAR(line.project({4, 0, 12}), 14.0f, 1e-4);
    // Searched from 12 m on, a point near the start maps to 12 m, not back to the start.
    EXPECT_NEAR(line.project({0, 0, 1}, 12.0f, 5.0f), 12.0f, 1e-4);
    EXPECT_NEAR(line.turnAhead(2, 5), 0.0f, 1e-3);
    EXPECT_NEAR(line.turnAhead(2, 12), 90.0f, 1e-3);
}

}  // namespace
}  // namespace dd::autopilot
