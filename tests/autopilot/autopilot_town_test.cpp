// The autopilot on the game's own town, one career level at a time as `--autopilot --level N`
// plays it: the levels it drives cleanly complete with every life, no rule broken and at least
// 35 % of the level's time to spare, level 9 through its hand-over to the car transporter.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

struct TownLevel {
    int level;
    bool handOver;
};

class AutopilotTown : public ::testing::TestWithParam<TownLevel> {};

TEST_P(AutopilotTown, LevelCompletesCleanlyWithTimeToSpare) {
    const TownLevel c = GetParam();
    dd::test::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const auto r = dd::test::runGame(
        {"--headless", "--autopilot", "--level", std::to_string(c.level), "--prefs",
         (dir.path() / "prefs.sqlite").string(), "--trace", trace, "--seconds", "900"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int levels = 0, handOvers = 0;
    for (const auto& e : dd::test::readTrace(trace)) {
        if (e["event"] == "autopilot" && e["what"] == "level") {
            ++levels;
            EXPECT_EQ(e["result"], "LevelComplete");
            EXPECT_EQ(e["lives"], 3);
            EXPECT_LE(e["time"].get<double>(), 0.65 * e["budget"].get<double>()) << e.dump();
        }
        handOvers += e["event"] == "autopilot" && e["what"] == "handed over";
        if (e["event"] == "log") {
            const std::string text = e["text"];
            for (const char* fault : {"Violation", "SIGNLA", "Collider collide", "error"})
                EXPECT_EQ(text.find(fault), std::string::npos) << text;
        }
    }
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(handOvers, c.handOver ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(CleanLevels, AutopilotTown,
                         ::testing::Values(TownLevel{2, false}, TownLevel{5, false},
                                           TownLevel{6, false}, TownLevel{9, true}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
