// The autopilot plays a career level of the real-truck fixture through the HUD's buttons:
// objective closed, clutch and gears by engine speed, accelerator and brake, steering along a
// winding line it is given, the indicator round the bend, braking into each checkpoint, and
// the level completes with every life left.
#include "tests/autopilot/drive_fixture.h"

#include <algorithm>
#include <cmath>

namespace autopilot_test {
namespace {

using dd::autopilot::Plan;
using dd::autopilot::Turn;
using dd::autopilot::TurnMark;

/// Where each checkpoint of the test level is and the heading the drive arrives on.
struct Leg {
    glm::vec2 checkpoint;
    glm::vec3 arrival;
};
const std::vector<Leg> kLegs = {
    {{0, 70}, {0, 0, 1}}, {{50, 125}, {1, 0, 0}}, {{100, 190}, {0, 0, 1}}};

/// A line from the truck that leaves along its heading and bends round to arrive at the
/// checkpoint on its leg's heading: what a route through a junction looks like, marked as a
/// turn where the heading changes.
std::optional<Plan> bendTo(dd::World&, glm::vec3 from, glm::vec3 heading, glm::vec3 to) {
    glm::vec3 arrival{0, 0, 1};
    for (const Leg& leg : kLegs)
        if (glm::length(glm::vec2{to.x, to.z} - leg.checkpoint) < 0.5f)
            arrival = leg.arrival;
    const glm::vec3 h = glm::normalize(glm::vec3{heading.x, 0, heading.z});
    const float reach = glm::length(to - from) * 0.45f;
    const glm::vec3 a = from + h * reach, b = to - arrival * reach;
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f, u = 1 - t;
        points.push_back(u * u * u * from + 3 * u * u * t * a + 3 * u * t * t * b + t * t * t * to);
    }
    std::vector<TurnMark> turns;
    const Turn turn = dd::autopilot::turnBetween(h, arrival);
    const dd::autopilot::Polyline line(points);
    if (turn != Turn::Straight)
        turns.push_back({turn, line.length() * 0.3f, line.length() * 0.7f});
    return dd::autopilot::planAlong(points, turns);
}

TEST_F(AutopilotDrive, PlaysALevelThroughTheHudShiftingSignallingAndStoppingAtCheckpoints) {
    // Level 1 (the fuel truck, starting at the origin facing +z): three checkpoints, the way
    // to the second turning right, to the third left.
    std::vector<glm::vec2> checkpoints;
    for (const Leg& leg : kLegs)
        checkpoints.push_back(leg.checkpoint);
    const auto trace = play(1, driveScene(1, checkpoints), bendTo, 150);

    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "LevelComplete");
    EXPECT_EQ(levels[0]["lives"], 3);
    EXPECT_GT(levels[0]["distance"].get<double>(), 200.0);
    EXPECT_EQ(fixture_.engine().scenes().activeName(), "GameOver");
    // Three routes, one per checkpoint, and each checkpoint reached.
    EXPECT_EQ(events(trace, "route").size(), 3u);
    EXPECT_EQ(tasksReached, 3);
    const auto& log = fixture_.logLines();

    // The gearbox through the buttons: first from neutral, then up by engine speed, and back
    // down to first braking into a checkpoint.
    const auto shifts = events(trace, "shift");
    ASSERT_FALSE(shifts.empty());
    EXPECT_EQ(shifts[0]["from"], -1);
    EXPECT_EQ(shifts[0]["to"], 1);
    const bool up = std::any_of(shifts.begin(), shifts.end(), [](const auto& s) {
        return s["to"] > s["from"] && s["from"] >= 1;
    });
    const bool down = std::any_of(shifts.begin(), shifts.end(),
                                  [](const auto& s) { return s["to"] < s["from"]; });
    EXPECT_TRUE(up) << "no up-shift by engine speed; the engine reached " << maxRpm;
    EXPECT_TRUE(down) << "no down-shift before a stop";
    EXPECT_GE(*std::max_element(gearsSeen.begin(), gearsSeen.end()), 2);

    // The indicators as the HUD showed them: right for the first turn, off, left for the
    // second, off.
    EXPECT_GT(turnsSeen["Right"], 0);
    EXPECT_GT(turnsSeen["Left"], 0);
    std::vector<std::string> signals;
    for (const auto& e : events(trace, "signal"))
        signals.push_back(e["turn"]);
    EXPECT_EQ(signals, (std::vector<std::string>{"Right", "Straight", "Left", "Straight"}));

    // It was braking into the last checkpoint, well below its top speed, when it got there.
    EXPECT_LT(dd::vehicle::kmhOf(lastSpeed), 0.6 * levels[0]["topSpeed"].get<double>());
    // Nothing broke a rule or hit anything.
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Violation"), std::string::npos) << line;
        EXPECT_EQ(line.find("Collision"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace autopilot_test

namespace autopilot_test {
namespace {

// A slow crawl up to a turn (as in a queue) takes longer than the 15 s an indicator may stay
// on: the autopilot switches it off and on again before the junction, and no rule is broken.
TEST_F(AutopilotDrive, ACrawlUpToATurnRefreshesTheIndicatorBeforeItsFifteenSeconds) {
    const auto straightThenRight = [](dd::World&, glm::vec3 from, glm::vec3, glm::vec3 to) {
        std::vector<glm::vec3> points;
        for (int i = 0; i <= 40; ++i)
            points.push_back(from + glm::vec3(0, 0, 2.0f * i));  // 80 m along +z
        for (int i = 1; i <= 10; ++i)
            points.push_back(points.back() + glm::vec3(2.0f, 0, 0));  // 20 m to the right
        points.push_back(to);
        return std::optional<Plan>(
            dd::autopilot::planAlong(points, {TurnMark{Turn::Right, 78.0f, 84.0f}}));
    };
    // Crawling at 2 m/s, the indicator is wanted from 33 m on: some 22 s before the turn.
    onFrame = [this](dd::Engine&) {
        if (pilot_)
            pilot_->driver().cruise = 2.0f;
    };
    const auto trace = play(1, driveScene(1, {{20, 80}}), straightThenRight, 150);
    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "LevelComplete");
    int rightOn = 0;
    for (const auto& e : events(trace, "signal"))
        if (e["turn"] == "Right" && e["at"].get<double>() < 78.0)
            ++rightOn;
    EXPECT_GE(rightOn, 2) << "switched on again before the turn";
    for (const std::string& line : fixture_.logLines())
        EXPECT_EQ(line.find("Violation"), std::string::npos) << line;
}

}  // namespace
}  // namespace autopilot_test
