// `depotdrive --headless --autopilot` plays a level of the real-truck fixture from the command
// line, and the same run gives the same trace, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

namespace {

// Lets the autopilot play a career level without any script, twice, each time from its own newly
// written profile. The helper stores the level choice, runs the game and returns the raw trace.
// The test compares the two texts first, then parses one of them for the outcome.
std::string run(const dd::test::TempDir& dir, const std::string& name) {
    const std::string prefs = (dir.path() / (name + ".sqlite")).string();
    {
        // The inner scope closes the store before the game opens the same file.
        dd::PreferenceStore store(prefs);
        store.setInt("LevelID", 1);
        store.setInt("FreeMode", 0);
    }
    const std::string trace = (dir.path() / (name + ".jsonl")).string();
    const auto r = dd::test::runGame(
        {"--headless", "--autopilot", "--scenes", dd::test::repoRoot() + "/tests/fixtures/drive",
         "--scene", "GamePlay", "--prefs", prefs, "--trace", trace, "--seconds", "40"});
    // Not fatal, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutopilotCommandLine, PlaysTheLevelAndTheSameRunGivesTheSameTrace) {
    dd::test::TempDir dir;
    const std::string first = run(dir, "first");
    EXPECT_EQ(run(dir, "second"), first);
    std::istringstream lines(first);
    bool completed = false;
    int routes = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] != "autopilot")
            continue;
        routes += e["what"] == "route";
        // One trace line must meet all the conditions, including three lives left.
        completed |= e["what"] == "level" && e["result"] == "LevelComplete" && e["lives"] == 3;
    }
    EXPECT_EQ(routes, 3);
    EXPECT_TRUE(completed);
}

// A run that stands still (here the player paused the game, which the autopilot leaves to
// them) is stopped by the watchdog after a minute, with an error line saying how it looked and
// an exit code that is not 0.
TEST(AutopilotCommandLine, AWatchdogStopsARunThatStandsStillForAMinute) {
    dd::test::TempDir dir;
    const std::string prefs = (dir.path() / "paused.sqlite").string();
    {
        dd::PreferenceStore store(prefs);
        store.setInt("LevelID", 1);
        store.setInt("FreeMode", 0);
    }
    const auto r = dd::test::runGame(
        {"--headless", "--autopilot", "--level", "1", "--scenes",
         dd::test::repoRoot() + "/tests/fixtures/drive", "--prefs", prefs, "--script",
         dir.write("pause.jsonl", R"({"t":4,"click":"Pause"})" "\n"), "--seconds", "300"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("Autopilot: nothing has moved for 60 s"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("the game paused"), std::string::npos) << r.output;
}

}  // namespace
