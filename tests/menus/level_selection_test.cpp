// The career's level choice on the game's own scene, through the headless runner.
#include <gtest/gtest.h>

#include "platform/base/preference_store.h"
#include "tests/support/menu_flow.h"

namespace dd {
namespace {

// Runs the level selection scene with timed scripts and checks which levels are open, which one is
// chosen and when the level loads. A test that needs progress writes UnlockedLevel into the
// profile before the run; the scene derives the locks and the first choice from it. The lock
// helper reads one probe, so the script must have listed that level's Lock path there.
nlohmann::json lockOf(const test::FlowRun& run, std::size_t probe, int level) {
    return run.probe(probe)["/Canvas/" + std::to_string(level) + "/Lock"]["active"];
}

TEST(LevelSelection, FreshInstallUnlocksAndPreselectsLevelOne) {
    test::MenuFlow flow;
    const auto run = flow.run(
        R"({"t":0.1,"probe":["pref:UnlockedLevel","pref:LevelID","pref:FreeMode","/Canvas/1","/Canvas/2/Lock","/Canvas/1/Lock"]}
{"t":0.2,"quit":true}
)",
        "fresh", "LevelSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto p = run.probe(0);
    EXPECT_EQ(p["pref:UnlockedLevel"], 1);
    EXPECT_EQ(p["pref:LevelID"], 1);
    EXPECT_EQ(p["pref:FreeMode"], 0);
    // The picture ending in _2 marks the chosen level and the one ending in _1 a level not chosen.
    EXPECT_EQ(p["/Canvas/1"]["sprite"], "2D/LevelSelection/1_2");
    EXPECT_EQ(p["/Canvas/1/Lock"]["active"], false);
    EXPECT_EQ(p["/Canvas/2/Lock"]["active"], true);
}

TEST(LevelSelection, LockedLevelShowsItsMessageAndAnOpenOneIsChosen) {
    test::MenuFlow flow;
    // The profile name must be the one given to the run below, or the runner would start without
    // this progress.
    PreferenceStore(flow.prefsFile("four")).setInt("UnlockedLevel", 4);
    // A finger on level 6's lock badge: the badge lets the tap through to the button.
    const auto run =
        flow.run(R"({"t":0.1,"probe":["pref:LevelID","/Canvas/4","/Canvas/4/Lock","/Canvas/5/Lock"]}
{"t":0.2,"tap":[0.2695,0.6806]}
{"t":0.3,"probe":["pref:LevelID","/Canvas/LockedMessage"]}
{"t":0.4,"click":"OK"}
{"t":0.5,"click":"2"}
{"t":0.6,"probe":["pref:LevelID","/Canvas/LockedMessage","/Canvas/2","/Canvas/4"]}
{"t":1.0,"click":"Select"}
{"t":1.1,"probe":["/Canvas/Loading"]}
{"t":3.5,"quit":true}
)",
                 "four", "LevelSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probe(0)["pref:LevelID"], 4);
    EXPECT_EQ(run.probe(0)["/Canvas/4"]["sprite"], "2D/LevelSelection/4_2");
    // Levels 4 and 5 are the two sides of the boundary: the highest unlocked level is open and the
    // next one is locked.
    EXPECT_EQ(lockOf(run, 0, 4), false);
    EXPECT_EQ(lockOf(run, 0, 5), true);
    EXPECT_EQ(run.probe(1)["/Canvas/LockedMessage"]["active"], true);
    EXPECT_EQ(run.probe(1)["pref:LevelID"], 4) << "a locked level stores nothing";
    EXPECT_EQ(run.probe(2)["/Canvas/LockedMessage"]["active"], false);
    EXPECT_EQ(run.probe(2)["pref:LevelID"], 2);
    EXPECT_EQ(run.probe(2)["/Canvas/2"]["sprite"], "2D/LevelSelection/2_2");
    // Choosing level 2 must also take the mark off level 4, which was preselected.
    EXPECT_EQ(run.probe(2)["/Canvas/4"]["sprite"], "2D/LevelSelection/4_1");
    EXPECT_EQ(run.probe(3)["/Canvas/Loading"]["active"], true);
    // Select waits 2 s of game time before the level.
    const auto gameplay = run.events("scene", "name", "GamePlay");
    ASSERT_EQ(gameplay.size(), 1u);
    // Select is clicked at 1.0 s, so the level is due at 3.0 s; the script quits only at 3.5 s to
    // leave room for it.
    EXPECT_NEAR(gameplay[0]["t"].get<double>(), 3.0, 0.02);
}

TEST(LevelSelection, WithEveryLevelCompletedAllAreOpenAndTheLastIsPreselected) {
    test::MenuFlow flow;
    // Completing the last level leaves the counter at 11, one past it. The preselection has to be
    // held at 10, as there is no button 11 to mark.
    PreferenceStore(flow.prefsFile("done")).setInt("UnlockedLevel", 11);
    const auto run = flow.run(
        R"({"t":0.1,"probe":["pref:LevelID","/Canvas/10","/Canvas/10/Lock","/Canvas/1/Lock"]}
)",
        "done", "LevelSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probe(0)["pref:LevelID"], 10);
    EXPECT_EQ(run.probe(0)["/Canvas/10"]["sprite"], "2D/LevelSelection/10_2");
    EXPECT_EQ(lockOf(run, 0, 10), false);
    EXPECT_EQ(lockOf(run, 0, 1), false);
}

}  // namespace
}  // namespace dd
