// A career level driven through the headless runner: the script places the fuel truck in each
// task's checkpoint and the trace shows the level completing on the frame after the last one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct HeadlessRun {
    std::vector<nlohmann::json> trace;
    int exitCode = -1;

    /// Frame of the first trace event matching `match`, or -1.
    template <class Match>
    long long frameOf(Match match) const {
        for (const auto& e : trace)
            if (match(e))
                return e.at("frame").get<long long>();
        return -1;
    }
};

// Runs the game binary as a separate process: preferences and script go in as files under `dir`,
// and the trace file it writes is read back one JSON object per line.
HeadlessRun runLevel(const fs::path& dir, int level, const std::string& script, double seconds) {
    // Clears `dir` first, so a run that writes no trace cannot pass off an earlier run's file as
    // its own.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner scope destroys the store before the game process starts and opens the same
        // file.
        dd::PreferenceStore prefs(dir / "prefs.sqlite");
        prefs.setInt("FreeMode", 0);
        prefs.setInt("LevelID", level);
    }
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the command runs.
    std::ofstream(dir / "script.jsonl") << script;
    const std::string root = dd::test::repoRoot();
    const std::string command =
        "XDG_DATA_HOME='" + dir.string() + "' '" + dd::test::gameBinary() +
        "' --headless --scene GamePlay --scenes '" + root + "/tests/fixtures/gameplay" +
        "' --prefs '" + (dir / "prefs.sqlite").string() + "' --script '" +
        (dir / "script.jsonl").string() + "' --trace '" + (dir / "trace.jsonl").string() +
        "' --seconds " + std::to_string(seconds) + " 2>/dev/null";
    HeadlessRun run;
    // On POSIX this is a wait status rather than the plain exit code, so compare it only with 0.
    run.exitCode = std::system(command.c_str());
    std::ifstream in(dir / "trace.jsonl");
    // A missing trace file gives an empty trace; a line that is not valid JSON throws.
    for (std::string line; std::getline(in, line);)
        run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

bool isLog(const nlohmann::json& e, const std::string& text) {
    return e.at("event") == "log" && e.value("text", "") == text;
}

TEST(HeadlessLevel, ThreeTaskLevelCompletesOnTheFrameAfterItsLastCheckpoint) {
    // The probe at 1.5 s falls between the second and third placements, so it sees the level with
    // two tasks done and the third under way.
    const std::string script =
        R"({"t": 0.5, "place": "/Vehicles/FuelTruck", "position": [0, 1, 20]})"
        "\n"
        R"({"t": 1.0, "place": "/Vehicles/FuelTruck", "position": [0, 1, 40]})"
        "\n"
        R"({"t": 1.5, "probe": ["/Levels/Level1/Task1", "/Levels/Level1/Task3", "/_Manager:GamePlay.currentTaskIndex"]})"
        "\n"
        R"({"t": 2.0, "place": "/Vehicles/FuelTruck", "position": [0, 1, 60]})"
        "\n";
    // A folder of this run's own: test runs side by side must not share one.
    const dd::test::TempDir dir;
    const HeadlessRun run = runLevel(dir.path() / "level", 1, script, 3.0);
    ASSERT_EQ(run.exitCode, 0);

    const auto probe = run.frameOf([](const auto& e) { return e.at("event") == "probe"; });
    // Without this check the loop below would pass unnoticed on a trace that holds no probe.
    ASSERT_GE(probe, 0);
    for (const auto& e : run.trace) {
        if (e.at("event") != "probe")
            continue;
        const auto& values = e.at("values");
        EXPECT_EQ(values.at("/Levels/Level1/Task1").at("active"), false);
        EXPECT_EQ(values.at("/Levels/Level1/Task3").at("active"), true);
        // The index counts from 0: two finished tasks leave it at 2, which is Task3.
        EXPECT_EQ(values.at("/_Manager:GamePlay.currentTaskIndex"), 2);
    }
    int checkpoints = 0;
    long long lastCheckpoint = -1;
    for (const auto& e : run.trace) {
        if (isLog(e, "CheckPoint")) {
            ++checkpoints;
            lastCheckpoint = e.at("frame").get<long long>();
        }
    }
    EXPECT_EQ(checkpoints, 3);
    const auto completed = run.frameOf([](const auto& e) {
        return e.at("event") == "pref" && e.at("key") == "GameOver" &&
               e.at("value") == "LevelComplete";
    });
    // If neither event occurred, both sides would not match by accident: `completed` would be -1
    // and the expected frame 0.
    EXPECT_EQ(completed, lastCheckpoint + 1);
    const auto resultScene = run.frameOf(
        [](const auto& e) { return e.at("event") == "scene" && e.at("name") == "GameOver"; });
    EXPECT_EQ(resultScene, completed);
    EXPECT_GE(run.frameOf([](const auto& e) { return isLog(e, "car 3 is selected"); }), 0);
}

}  // namespace
