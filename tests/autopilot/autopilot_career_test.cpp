// `depotdrive --headless --autopilot` from build index 0 and a fresh profile: consent, main
// menu, career, level 1, and each next level through "Next" until level 10 is complete, in the
// town with its traffic. Every level completes with no life lost and no rule broken, each
// unlock is stored, and a second run with the same seed gives the same trace. (The demo drive
// test uses the real-truck fixture as its gameplay scene.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

/// The game's screens with the fixture's gameplay scene beside them.
fs::path screensAndFixture(const dd::test::TempDir& dir) {
    const fs::path scenes = dir.path() / "scenes";
    fs::create_directories(scenes);
    for (const auto& entry : fs::directory_iterator(dd::test::repoRoot() + "/scenes"))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), scenes / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    fs::copy_file(dd::test::repoRoot() + "/tests/fixtures/drive/GamePlay.json",
                  scenes / "GamePlay.json", fs::copy_options::overwrite_existing);
    return scenes;
}

std::string career(const dd::test::TempDir& dir, const std::string& name) {
    const std::string trace = (dir.path() / (name + ".jsonl")).string();
    const auto r = dd::test::runGame({"--headless", "--autopilot", "--prefs",
                                      (dir.path() / (name + ".sqlite")).string(), "--trace",
                                      trace, "--seed", "7", "--seconds", "3600"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutopilotCareer, PlaysAllTenTownLevelsFromTheConsentScreenTheSameWayEveryRun) {
    dd::test::TempDir dir;
    // The two runs side by side: each is its own process with its own profile.
    auto second = std::async(std::launch::async, [&] { return career(dir, "second"); });
    const std::string first = career(dir, "first");
    EXPECT_EQ(second.get(), first);

    std::istringstream lines(first);
    std::vector<int> completed, unlocked;
    std::vector<std::string> results;
    bool quit = false;
    for (std::string line; std::getline(lines, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "autopilot" && e["what"] == "level") {
            EXPECT_EQ(e["result"], "LevelComplete") << line;
            EXPECT_EQ(e["lives"], 3) << line;
            // At least 35 % of the level's time to spare.
            EXPECT_LE(e["time"].get<double>(), 0.65 * e["budget"].get<double>()) << line;
            completed.push_back(e["level"]);
        }
        if (e["event"] == "pref" && e["key"] == "UnlockedLevel")
            unlocked.push_back(e["value"]);
        if (e["event"] == "pref" && e["key"] == "GameOver")
            results.push_back(e["value"]);
        if (e["event"] == "log") {
            const std::string text = e["text"];
            for (const char* fault : {"Violation", "SIGNLA", "Collision", "TrafficCar",
                                      "Autopilot stops", "no route"})
                EXPECT_EQ(text.find(fault), std::string::npos) << line;
            // The main menu's banner request is logged at error level by design.
            if (text != "bannerrr") {
                EXPECT_NE(e["level"], "error") << line;
            }
        }
        quit |= e["event"] == "quit";
    }
    EXPECT_EQ(completed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(results, std::vector<std::string>(10, "LevelComplete"));
    ASSERT_FALSE(unlocked.empty());
    EXPECT_EQ(unlocked.back(), 11);  // completing level 10 stores the level past it
    EXPECT_TRUE(quit) << "the autopilot ends the run after level 10";
}

TEST(AutopilotCareer, DemoDriveButtonPlaysLevelOneAndGivesTheMenuBack) {
    dd::test::TempDir dir;
    const fs::path scenes = screensAndFixture(dir);
    const std::string trace = (dir.path() / "demo.jsonl").string();
    const auto r =
        dd::test::runGame({"--headless", "--scenes", scenes.string(), "--scene", "MainMenu",
                           "--prefs", (dir.path() / "demo.sqlite").string(), "--script",
                           dir.write("demo.jsonl.in", R"({"t":0.5,"click":"DemoDrive"})"
                                                      "\n"),
                           "--trace", trace, "--seconds", "60"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> scenesSeen, whats;
    for (const auto& e : dd::test::readTrace(trace)) {
        if (e["event"] == "scene")
            scenesSeen.push_back(e["name"]);
        if (e["event"] == "autopilot" && e["what"] != "shift" && e["what"] != "dialog closed" &&
            e["what"] != "route" && e["what"] != "signal") {
            whats.push_back(e["what"]);
            if (e["what"] == "level") {
                EXPECT_EQ(e["result"], "LevelComplete");
            }
        }
    }
    EXPECT_EQ(scenesSeen,
              (std::vector<std::string>{"MainMenu", "GamePlay", "GameOver", "MainMenu"}));
    // Back in the menu the autopilot waits: no taps after the level.
    EXPECT_EQ(whats, (std::vector<std::string>{"demo", "level start", "level"}));
}

}  // namespace
