// The town plan and what is built from it: the committed scenes match the generator's output,
// a broken plan is refused with the entry at fault, and every level's route is legal and fits
// its time budget with room to spare, harder level by level.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/scene/scene_loader.h"
#include "tests/support/test_support.h"
#include "tools/town/plan.h"
#include "tools/town/plan_check.h"
#include "tools/town/scene.h"
#include "tools/town/signs.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so a comparison covers the exact bytes, line endings included. A file that
// cannot be opened gives an empty string, so a missing file shows up as a mismatch with the
// generated text instead of an exception.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path root() { return dd::test::repoRoot(); }

// Loads the shipped plan. If that fails, the test is marked failed with the loader's message, but
// it carries on with a default plan, so a caller that indexes into the plan should check sizes
// first.
town::Plan gamePlan() {
    std::string error;
    auto plan = town::loadPlan((root() / "scenes/town_plan.json").string(), error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : town::Plan{};
}

TEST(TownPlan, CommittedScenesAndSignsAreWhatThePlanBuilds) {
    const town::Plan plan = gamePlan();
    // The generator returns paths relative to the scenes folder together with their text, and each
    // is compared with the committed file. EXPECT_TRUE around == keeps a mismatch from printing
    // two whole scene files.
    for (const auto& [path, text] : town::generateScenes(plan, root() / "scenes", plan.traffic))
        EXPECT_TRUE(readFile(root() / "scenes" / path) == text)
            << "scenes/" << path << " is out of date: run `build/default/tool_make_town .`";
    // The signs are written to a temporary folder, so the committed ones stay untouched, and are
    // then matched by file name.
    dd::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(town::writeSigns(plan, dir.path(), error)) << error;
    // The count guards the loop: with few or no signs written, the comparisons alone would still
    // pass.
    int signs = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "2D/Town")) {
        ++signs;
        EXPECT_TRUE(readFile(e.path()) == readFile(root() / "assets/2D/Town" / e.path().filename()))
            << "assets/2D/Town/" << e.path().filename().string() << " is out of date";
    }
    EXPECT_GE(signs, 3 + 8);  // the signal signs and one board per named landmark
}

// A plan with one entry changed is refused, and the message says which entry.
TEST(TownPlan, GridPlacesOfTheLargestTownHaveNamesOfTheirOwn) {
    // The shipped town's names stay as the scenes have them; from ten columns on, "111" would
    // be both (11, 1) and (1, 11).
    EXPECT_EQ(town::gridId(4, 0), "40");
    EXPECT_NE(town::gridId(11, 1), town::gridId(1, 11));
    // A set drops duplicates, so its size reaches the full number of grid places only if no two of
    // them share a name.
    std::set<std::string> names;
    for (int c = 0; c < town::limits::kMaxGrid; ++c)
        for (int r = 0; r < town::limits::kMaxGrid; ++r)
            names.insert(town::gridId(c, r));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(town::limits::kMaxGrid * town::limits::kMaxGrid));
}

// Each case makes one change to the shipped plan's JSON, saves it and loads it through the same
// loadPlan the other tests use. The load must fail, and its message must begin with the file's
// path and contain the expected words.
TEST(TownPlan, BrokenPlansAreRefusedNamingTheEntry) {
    std::string error;
    // The plan is kept as raw JSON here, since many cases put in values of the wrong type or range
    // that a loaded Plan would not carry.
    const auto original = dd::SceneLoader::parseFile((root() / "scenes/town_plan.json").string(), error);
    ASSERT_TRUE(original) << error;
    // The message is only a fragment and may stand anywhere in the error, so a case can pin the
    // entry at fault without repeating the whole text.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    // The cases lean on the shipped plan's content, such as its junction names and the order of
    // its levels and lots, so an edit to that plan may call for one here. JSON indexes start at 0
    // while the messages count from 1: levels[7] is reported as level 8.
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
        // Numbers out of range are refused before anything sizes or converts with them.
        {"negative columns", [](auto& j) { j["grid"]["columns"] = -5; },
         "grid: \"columns\" must be a whole number from 2 to 16, not -5"},
        {"columns past any grid", [](auto& j) { j["grid"]["columns"] = 1 << 30; }, "not 1073741824"},
        {"a 100 x 100 grid", [](auto& j) { j["grid"]["rows"] = 100; }, "grid: \"rows\" must be a whole number"},
        {"seventeen columns", [](auto& j) { j["grid"]["columns"] = 17; }, "from 2 to 16, not 17"},
        {"a spacing past a float", [](auto& j) { j["grid"]["spacing"] = 1e39; }, "grid: \"spacing\" must be a number"},
        {"green of zero", [](auto& j) { j["signals"]["green"] = 0; }, "signals: \"green\" must be a number from 0.5"},
        {"negative amber", [](auto& j) { j["signals"]["amber"] = -1; }, "signals: \"amber\" must be a number from 0"},
        {"an offset past a float", [](auto& j) { j["signals"]["offsets"]["J13"] = 1e39; },
         "signals: offset for J13 must be a number from 0 to 3600, not 1e+39"},
        {"a negative lane", [](auto& j) { j["road"]["lane"] = -3.5; }, "road: \"lane\" must be a number from 2.5"},
        {"a negative kerb", [](auto& j) { j["road"]["kerb"] = -0.15; }, "road: \"kerb\" must be a number"},
        {"a road named by a number", [](auto& j) { j["bays"]["ParkingA"]["road"] = {12, "J13"}; },
         "bay ParkingA: \"road\" [0] must be a name"},
        {"no depot",
         [](auto& j) {
             // The first lot's bay and landmark entries go together with the bay, as the message
             // expected is the one about the missing Depot.
             j["bays"].erase("Depot");
             j["lots"][0].erase("bay");
             j["lots"][0].erase("landmark");
         },
         "there must be a bay named \"Depot\""},
        {"a landmark name that is a path", [](auto& j) { j["lots"][1]["landmark"] = "../../x"; },
         "lot [1, 3]: \"landmark\" must be letters, digits or '_'"},
        {"two lots on one block", [](auto& j) { j["lots"][1]["block"] = {0, 3}; }, "a second lot on the same block"},
        {"a block past the grid", [](auto& j) { j["lots"][1]["block"] = {0, 1e10}; },
         "lot 2: the block's row must be a whole number"},
        {"a sign the boards cannot letter", [](auto& j) { j["lots"][1]["sign"] = "TYRE\nSHOP"; },
         "\"sign\" must be text of at most 24 printable ASCII characters"},
        {"legs that are not a list", [](auto& j) { j["levels"][0]["legs"] = 5; }, "level 1: \"legs\" must be a list"},
    };
    dd::test::TempDir dir;
    for (const auto& c : cases) {
        // A fresh copy for every case keeps the changes from piling up; with two faults in one
        // plan, the message could name the wrong one. The file itself is overwritten each time.
        nlohmann::json plan = *original;
        c.change(plan);
        const std::string file = dir.write("plan.json", plan.dump());
        std::string why;
        EXPECT_FALSE(town::loadPlan(file, why)) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(why.rfind(file, 0), 0u) << c.what << ": the message names the file: " << why;
    }
}

// The tool itself refuses a broken plan with exit code 1 and one line naming the file and the
// entry, and writes nothing.
TEST(TownPlan, TheToolRefusesABrokenPlanAndWritesNothing) {
    std::string error;
    auto plan = dd::SceneLoader::parseFile((root() / "scenes/town_plan.json").string(), error);
    ASSERT_TRUE(plan) << error;
    (*plan)["grid"]["columns"] = -5;
    dd::test::TempDir dir;
    // The temporary folder stands in for the repository root: write() creates the scenes folder
    // and puts the broken plan where the tool looks for it.
    dir.write("scenes/town_plan.json", plan->dump());
    // The tool is looked for beside the game binary, so setting DEPOTDRIVE_BIN moves this path as
    // well.
    const auto tool = fs::path(dd::test::gameBinary()).parent_path() / "tool_make_town";
    const auto r = dd::test::runProgram(tool.string(), {dir.path().string()});
    EXPECT_EQ(r.exitCode, 1) << "(-1 is a signal)\n" << r.output;
    // The whole output is compared, so an extra line fails the test just as a wrong message does.
    EXPECT_EQ(r.output, (dir.path() / "scenes/town_plan.json").string() +
                            ": grid: \"columns\" must be a whole number from 2 to 16, not -5\n");
    // The recursive walk counts folders as well as files, so the untouched tree gives 2: scenes
    // and scenes/town_plan.json.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2) << "the scenes folder and the plan, nothing more";
}

TEST(TownPlan, EveryRouteFitsItsBudgetAndTheLevelsGetHarder) {
    const town::Plan plan = gamePlan();
    // An assertion, not an expectation: the loops below index ten levels and their budgets, and
    // must not run on a shorter plan.
    ASSERT_EQ(plan.levels.size(), 10u);
    std::vector<town::LevelRoute> routes;
    // k counts from 0 and the failure messages print k + 1. A budget of 200 s, for example, would
    // allow an estimate of at most 130 s. The routes are kept for the comparisons between levels
    // that follow.
    for (std::size_t k = 0; k < 10; ++k) {
        routes.push_back(town::routeOf(plan, plan.levels[k]));
        const auto& r = routes.back();
        // A careful drive at 25 km/h with its light waits leaves at least 35 % of the budget.
        EXPECT_LE(r.estimate(25.0f), 0.65f * town::kBudget[k]) << "level " << k + 1;
        EXPECT_GE(r.lights(), 1) << "level " << k + 1;
        for (const auto& leg : r.legs)
            EXPECT_GE(leg.junctions, 1) << "level " << k + 1;
    }
    EXPECT_GE(routes[2].lights(), 3) << "level 3 follows all traffic rules through three lights";
    // Levels 2 to 6 must each be strictly longer than the level before, so changing one route can
    // break the check on either side of it.
    for (std::size_t k = 1; k < 6; ++k)
        EXPECT_GT(routes[k].length(), routes[k - 1].length()) << "level " << k + 1;
    // Levels 7 to 10 are not ordered among themselves. Each must be longer than level 6 and have
    // at least as many lights, while its turns are measured against level 1.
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
    // The figures below hold for a single leg, so the test stops here if the level has been given
    // another.
    ASSERT_EQ(r.legs.size(), 1u);
    // 110 + 150 + 75 = 335 m, with 4 m of slack either way.
    EXPECT_NEAR(r.length(), 335.0f, 4.0f);
    // J14 and J13 are the two junctions; the route turns at both, but only J13 has lights.
    EXPECT_EQ(r.junctions(), 2);
    EXPECT_EQ(r.turns(), 2);
    EXPECT_EQ(r.lights(), 1);
    // 36 km/h is 10 m/s, so about 335 m takes 33.5 s, and the further 23 s bring the estimate to
    // roughly 56.5 s.
    EXPECT_NEAR(r.estimate(36.0f), r.length() / 10.0f + 15.0f + 8.0f, 0.01f);
    // The arguments are the directions of travel before and after the junction. Heading along +z,
    // +x lies to the right, so swapping the two directions turns a right into a left.
    EXPECT_EQ(town::turnBetween({0, 0, 1}, {1, 0, 0}), town::Turn::Right);
    EXPECT_EQ(town::turnBetween({0, 0, 1}, {-1, 0, 0}), town::Turn::Left);
    EXPECT_EQ(town::turnBetween({1, 0, 0}, {0, 0, 1}), town::Turn::Left);
    EXPECT_EQ(town::turnBetween({1, 0, 0}, {1, 0, 0}), town::Turn::Straight);
}

}  // namespace
