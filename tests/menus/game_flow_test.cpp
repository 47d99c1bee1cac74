// The whole game from a fresh profile, as a player goes through it: consent, main menu,
// level selection, level 1 placed through its checkpoints, the result screen, next, level 2;
// then home, free mode, the truck choice, free driving with the chosen truck, pause, home.
// The ad manager of the splash scene serves the whole run; the script clicks only once each
// full-screen ad has closed and the game time it held (the menus' waits) has run, as a player
// would.
// The same script gives the same trace on a second run from another fresh profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/menu_flow.h"

namespace dd {
namespace {

const char* kWholeGame = R"({"t":1.0,"click":"Agree"}
{"t":22.0,"click":"Play"}
{"t":26.5,"click":"Career"}
{"t":27.5,"click":"Select"}
{"t":33.0,"place":"/Vehicles/FuelTruck","position":[0,1,20]}
{"t":33.5,"place":"/Vehicles/FuelTruck","position":[0,1,40]}
{"t":34.0,"place":"/Vehicles/FuelTruck","position":[0,1,60]}
{"t":35.0,"probe":["pref:UnlockedLevel","pref:CallRU","/Canvas/LevelComplete","/Canvas/LevelComplete/Panel/Next"]}
{"t":36.5,"click":"Next"}
{"t":38.0,"probe":["pref:LevelID","pref:CarID","/Vehicles/DumperTruck"]}
{"t":38.5,"click":"Pause"}
{"t":39.0,"click":"Home"}
{"t":40.0,"click":"Play"}
{"t":44.5,"click":"FreeMode"}
{"t":45.5,"click":"Next"}
{"t":46.0,"click":"Select"}
{"t":48.5,"probe":["pref:FreeMode","pref:FreeModeCarID","/Vehicles/CarTransporter","/Vehicles/FuelTruck"]}
{"t":49.0,"click":"Pause"}
{"t":49.5,"click":"Home"}
{"t":50.5,"quit":true}
)";

TEST(GameFlow, FreshProfileThroughCareerAndFreeModeTheSameWayEveryRun) {
    test::MenuFlow flow;
    const test::FlowRun first = flow.run(kWholeGame, "first");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Every scripted button was there to click, every scene loaded, every action found its target.
    for (const auto& e : first.events("log", "level", "error")) {
        const std::string text = e["text"];
        for (const char* fault : {"script line", "couldn't be loaded", "UI action"})
            EXPECT_EQ(text.find(fault), std::string::npos) << text;
    }

    const std::vector<std::string> expected = {
        "Splash",   "MainMenu", "LevelSelection", "GamePlay",  "GameOver",
        "GamePlay", "MainMenu", "CarSelection",   "FreeMode2", "MainMenu"};
    EXPECT_EQ(first.scenes(), expected);

    // The splash waits 15 s + 3 s of game time after the answer (given at 1 s) before the
    // menu; the app-open ad covering it for 2 s holds that time.
    const auto menus = first.events("scene", "name", "MainMenu");
    ASSERT_FALSE(menus.empty());
    EXPECT_NEAR(menus.front()["t"].get<double>(), 21.0, 0.05);

    // The app-open ad 15 s after the answer, and an interstitial at each screen that asks.
    const auto shows = first.events("ad", "op", "show");
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(shows[0]["format"], "appOpen");
    EXPECT_NEAR(shows[0]["t"].get<double>(), 16.0, 0.02);
    // Play twice, Select on the levels, the level result, Drive on the truck screen.
    EXPECT_EQ(first.events("ad", "op", "show").size(), 6u);

    // Level 1 complete on a fresh profile: level 2 unlocks, the rating counter starts.
    EXPECT_EQ(first.probe(0)["pref:UnlockedLevel"], 2);
    EXPECT_EQ(first.probe(0)["pref:CallRU"], 1);
    EXPECT_EQ(first.probe(0)["/Canvas/LevelComplete"]["active"], true);
    EXPECT_EQ(first.probe(0)["/Canvas/LevelComplete/Panel/Next"]["active"], true);
    EXPECT_FALSE(first.events("analytics", "name", "Level_1_Completed").empty());

    // Next starts level 2 with its own truck.
    EXPECT_EQ(first.probe(1)["pref:LevelID"], 2);
    EXPECT_EQ(first.probe(1)["pref:CarID"], 4);
    EXPECT_EQ(first.probe(1)["/Vehicles/DumperTruck"]["active"], true);
    EXPECT_FALSE(first.events("analytics", "name", "Level_2_Started").empty());

    // Free mode with the second truck chosen on the truck screen.
    EXPECT_EQ(first.probe(2)["pref:FreeMode"], 1);
    EXPECT_EQ(first.probe(2)["pref:FreeModeCarID"], 2);
    EXPECT_EQ(first.probe(2)["/Vehicles/CarTransporter"]["active"], true);
    EXPECT_EQ(first.probe(2)["/Vehicles/FuelTruck"]["active"], false);

    const test::FlowRun second = flow.run(kWholeGame, "second");
    EXPECT_EQ(second.traceText, first.traceText);
}


// An interstitial over a running level, left up for 10 s: the level clock stands still under
// it and runs on once it is closed (as a phone's game does under another app's screen).
TEST(GameFlow, AnAdOverALevelHoldsItsClockUntilItCloses) {
    test::MenuFlow flow;
    // Ads stay up until the script closes them, as they wait for a player.
    std::ofstream(std::filesystem::path(flow.prefsFile("ad")).parent_path() / "ads.json")
        << R"({"autoClose": null})";
    const test::FlowRun run = flow.run(R"({"t":1.0,"click":"Agree"}
{"t":16.5,"ad":"close"}
{"t":20.5,"click":"Play"}
{"t":21.0,"ad":"close"}
{"t":23.5,"click":"Career"}
{"t":24.5,"click":"Select"}
{"t":25.0,"ad":"close"}
{"t":30.0,"call":"AdsManagerWrapper.ShowInterstitial"}
{"t":31.0,"probe":["/Canvas/Timer"]}
{"t":40.0,"probe":["/Canvas/Timer"]}
{"t":40.0,"ad":"close"}
{"t":43.0,"probe":["/Canvas/Timer"]}
{"t":43.5,"quit":true}
)",
                                       "ad");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.scenes().back(), "GamePlay");
    EXPECT_EQ(run.events("ad", "op", "show").size(), 4u);  // app-open, Play, Select, ours
    const std::string before = run.probe(0)["/Canvas/Timer"]["text"];
    EXPECT_EQ(run.probe(1)["/Canvas/Timer"]["text"], before) << "the clock ran under the ad";
    EXPECT_NE(run.probe(2)["/Canvas/Timer"]["text"], before) << "the clock stayed held";
}

}  // namespace
}  // namespace dd
