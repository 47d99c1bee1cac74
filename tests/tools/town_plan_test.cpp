// The town plan and what is built from it: the committed scenes match the generator's output,
// a broken plan is refused with the entry at fault, and every level's route is legal and fits
// its time budget with room to spare, harder level by level.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/scene/scene_loader.h"
#include "tests/support/test_support.h"
#include "tools/town/plan.h"
#include "tools/town/scene.h"
#include "tools/town/signs.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untouched for exact comparison. A file that cannot be opened
// reads as empty text, so the comparison fails rather than throwing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path root() { return dd::test::repoRoot(); }

// Loads the committed plan for the tests below. A load failure is recorded with EXPECT, since
// ASSERT cannot be used in a function that returns a value, and an empty plan is returned so the
// caller still runs.
town::Plan gamePlan() {
    std::string error;
    auto plan = town::loadPlan((root() / "scenes/town_plan.json").string(), error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : town::Plan{};
}

// Builds the scenes in memory and the signs in a temporary folder, then compares both with the
// committed files. Wrapping == in EXPECT_TRUE keeps whole file contents out of the failure
// message.
TEST(TownPlan, CommittedScenesAndSignsAreWhatThePlanBuilds) {
    const town::Plan plan = gamePlan();
    for (const auto& [path, text] : town::generateScenes(plan, root() / "scenes", plan.traffic))
        EXPECT_TRUE(readFile(root() / "scenes" / path) == text)
            << "scenes/" << path << " is out of date: run `build/default/tool_make_town .`";
    dd::test::TempDir dir;
    std::string error;
    // Stops here on failure, because iterating over a sign folder that was never created would
    // throw.
    ASSERT_TRUE(town::writeSigns(plan, dir.path(), error)) << error;
    int signs = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "2D/Town")) {
        ++signs;
        EXPECT_TRUE(readFile(e.path()) == readFile(root() / "assets/2D/Town" / e.path().filename()))
            << "assets/2D/Town/" << e.path().filename().string() << " is out of date";
    }
    // Without this lower bound, a generator that wrote too few signs would pass, as the loop
    // checks only the files it finds.
    EXPECT_GE(signs, 3 + 8);  // the signal signs and one board per named landmark
}

// A plan with one entry changed is refused, and the message says which entry.
TEST(TownPlan, BrokenPlansAreRefusedNamingTheEntry) {
    std::string error;
    const auto original = dd::SceneLoader::parseFile((root() / "scenes/town_plan.json").string(), error);
    // The cases below dereference this value, so the test cannot go on without it.
    ASSERT_TRUE(original) << error;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    // Array indexes count from 0 but messages count levels from 1: changing levels[1] must be
    // reported as "level 2". Likewise erase(9) drops the tenth level and leaves nine, and erase(1)
    // on levels[7] leaves level 8 with a single leg.
    const std::vector<Case> cases = {
        {"an unknown junction kind", [](auto& j) { j["junctions"][0] = "B T X T B"; }, "unknown junction kind 'X'"},
        {"a four-arm junction on the edge", [](auto& j) { j["junctions"][0] = "B L T T B"; },
         "junction J14 has 3 roads"},
        {"a leg that jumps a block", [](auto& j) { j["levels"][1]["legs"][0]["via"] = {"J21", "J01"}; },
         "level 2: no road from J21 to J01"},
        {"a leg that starts elsewhere", [](auto& j) { j["levels"][0]["legs"][0]["via"][0] = "J24"; },
         "level 1: a leg must drive on to J14 first"},
        {"a bay off the route's last road",
         [](auto& j) { j["levels"][0]["legs"][0]["to"] = "ParkingB"; },
         "level 1: bay ParkingB lies on a road that does not leave J13"},
        {"a bay on no road", [](auto& j) { j["bays"]["ParkingA"]["road"] = {"J12", "J33"}; },
         "bay ParkingA: no road from J12 to J33"},
        {"a start facing out of town", [](auto& j) { j["levels"][0]["start"]["road"] = {"J14", "J04"}; },
         "level 1 start: the right of the road from J14 to J04 is outside the town"},
        {"a hand-over level with one leg",
         [](auto& j) { j["levels"][7]["legs"].erase(1); }, "level 8 needs two legs"},
        {"nine levels", [](auto& j) { j["levels"].erase(9); }, "the career needs ten levels"},
        {"lights at a plain junction", [](auto& j) { j["signals"]["offsets"]["J23"] = 3; },
         "signal offset for J23"},
    };
    dd::test::TempDir dir;
    for (const auto& c : cases) {
        // Each case changes its own copy, so one broken entry cannot hide or cause the error of
        // the next.
        nlohmann::json plan = *original;
        c.change(plan);
        // The same file is overwritten for every case, and its full path is what the message must
        // start with.
        const std::string file = dir.write("plan.json", plan.dump());
        std::string why;
        EXPECT_FALSE(town::loadPlan(file, why)) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with the path.
        EXPECT_EQ(why.rfind(file, 0), 0u) << c.what << ": the message names the file: " << why;
    }
}

TEST(TownPlan, EveryRouteFitsItsBudgetAndTheLevelsGetHarder) {
    const town::Plan plan = gamePlan();
    // The loops index ten levels directly, so a shorter plan has to stop the test here.
    ASSERT_EQ(plan.levels.size(), 10u);
    std::vector<town::LevelRoute> routes;
    for (std::size_t k = 0; k < 10; ++k) {
        routes.push_back(town::routeOf(plan, plan.levels[k]));
        // This reference is valid only until the next push_back, which may move the vector's
        // elements; it must not outlive the loop pass.
        const auto& r = routes.back();
        // A careful drive at 25 km/h with its light waits leaves at least 35 % of the budget.
        EXPECT_LE(r.estimate(25.0f), 0.65f * town::kBudget[k]) << "level " << k + 1;
        EXPECT_GE(r.lights(), 1) << "level " << k + 1;
        for (const auto& leg : r.legs)
            EXPECT_GE(leg.junctions, 1) << "level " << k + 1;
    }
    EXPECT_GE(routes[2].lights(), 3) << "level 3 follows all traffic rules through three lights";
    // Levels 2 to 6 must each be strictly longer than the one before: k = 1 compares level 2 with
    // level 1.
    for (std::size_t k = 1; k < 6; ++k)
        EXPECT_GT(routes[k].length(), routes[k - 1].length()) << "level " << k + 1;
    // Levels 7 to 10 are not ranked among themselves. Each must be longer than level 6 with at
    // least as many lights, and have more turns than level 1.
    for (std::size_t k = 6; k < 10; ++k) {
        EXPECT_GT(routes[k].length(), routes[5].length()) << "level " << k + 1;
        EXPECT_GE(routes[k].lights(), routes[5].lights()) << "level " << k + 1;
        EXPECT_GT(routes[k].turns(), routes[0].turns()) << "level " << k + 1;
    }
}

TEST(TownPlan, RouteFiguresComeFromTheRoadModel) {
    const town::Plan plan = gamePlan();
    // Level 1: 110 m to J14 (bend right), 150 m to J13 (lights, left), 75 m to the pump.
    const auto r = town::routeOf(plan, plan.levels[0]);
    // Guards the figures below, which describe a route of one leg.
    ASSERT_EQ(r.legs.size(), 1u);
    // 110 + 150 + 75 gives 335 m; the 4 m tolerance leaves room for how the road model measures
    // the bends.
    EXPECT_NEAR(r.length(), 335.0f, 4.0f);
    EXPECT_EQ(r.junctions(), 2);
    EXPECT_EQ(r.turns(), 2);
    EXPECT_EQ(r.lights(), 1);
    // 36 km/h is 10 m/s, so the driving part is length / 10 seconds. With about 335 m that is
    // 33.5, and the fixed 15 and 8 bring the estimate to about 56.5 s.
    EXPECT_NEAR(r.estimate(36.0f), r.length() / 10.0f + 15.0f + 8.0f, 0.01f);
    // Directions lie in the x-z plane. Heading along +z, +x is to the right and -x to the left;
    // heading along +x, +z is to the left. Swapping the two arguments therefore flips the turn,
    // and equal directions count as straight.
    EXPECT_EQ(town::turnBetween({0, 0, 1}, {1, 0, 0}), town::Turn::Right);
    EXPECT_EQ(town::turnBetween({0, 0, 1}, {-1, 0, 0}), town::Turn::Left);
    EXPECT_EQ(town::turnBetween({1, 0, 0}, {0, 0, 1}), town::Turn::Left);
    EXPECT_EQ(town::turnBetween({1, 0, 0}, {1, 0, 0}), town::Turn::Straight);
}

}  // namespace
