// The HUD at level start, its objective texts, hints and the second-chance dialog.
#include "app/script_player.h"
#include "gameplay_scene.h"
#include "platform/ui/ui_components.h"

using namespace dd::gameplay;
using namespace dd::rules;

namespace gameplay_test {
namespace {

using HudTest = GameplayScene;

const char* kObjective = "/Canvas/ObjectiveDialog/Panel/Label";

TEST_F(HudTest, CareerStartResetsTheInputAndShowsTheObjective) {
    struct Case {
        int level;
        const char* objective;
    };
    // Every row starts its own career scene, so the reset and the objective text are checked
    // afresh at each level.
    for (Case c :
         {Case{1, "REFUEL TRUCK FROM PETROL PUMP."},
          Case{6, "DRIVE LOADER TRUCK TO THE  OFFICE BUILDING SPOT."},
          Case{10, "DRIVE TRUCK TO REFUEL STATION, THEN PARK TRUCK LOADER AT PARKING SPOT."},
          Case{11, "authored objective"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        career(c.level);
        // What the previous scene left behind.
        UIManager::race = 1.0f;
        UIManager::gear = 3;
        UIManager::turn = "Left";
        UIManager::brake = true;
        UIManager::cameraPressed = true;
        UIManager::rewardedVideoLoaded = true;
        // The reset happens within this first frame. The values above were set after the scene was
        // loaded and differ from the expected ones, so none of the checks can pass on a leftover
        // default.
        frames(1);
        EXPECT_EQ(UIManager::race, 0.0f);
        EXPECT_EQ(UIManager::gear, -1);
        EXPECT_EQ(UIManager::turn, "Straight");
        EXPECT_FALSE(UIManager::brake);
        EXPECT_FALSE(UIManager::cameraPressed);
        EXPECT_FALSE(UIManager::rewardedVideoLoaded);
        EXPECT_EQ(text(kObjective), c.objective);
    }
}

TEST_F(HudTest, InputResetCanBeCalledByName) {
    career(2);
    frames(1);
    // Set after the first frame, when the reset at level start is already over, so only the call
    // by name can clear them.
    UIManager::race = -1.0f;
    UIManager::gear = 0;
    UIManager::turn = "Right";
    UIManager::brake = true;
    UIManager::cameraPressed = true;
    UIManager::rewardedVideoLoaded = true;
    // The lookup goes by string through the type's operation table, so renaming the method without
    // its entry shows up here and not at compile time.
    const dd::OpInfo* reset = hud().type().op("ResetStaticVariables");
    ASSERT_NE(reset, nullptr);
    reset->call(hud(), {});
    EXPECT_EQ(UIManager::race, 0.0f);
    EXPECT_EQ(UIManager::gear, -1);
    EXPECT_EQ(UIManager::turn, "Straight");
    EXPECT_FALSE(UIManager::brake);
    EXPECT_FALSE(UIManager::cameraPressed);
    EXPECT_TRUE(UIManager::rewardedVideoLoaded);  // not part of the input
}

TEST_F(HudTest, FreeModeHidesTheWarningsAndShowsTheFreeObjective) {
    // A level number is given as well, to show that free mode takes precedence over it when the
    // objective is chosen.
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}, {"LevelID", 3}});
    // Switched on before the first frame, so finding them hidden afterwards is the work of the
    // HUD's start and not of the way the scene was stored.
    for (const char* banner : {"CollideWithObject", "TurnWithouIndicator",
                               "IndicatorNotSwitchedOff", "TrafficSignalViolation"})
        at(std::string("/Canvas/") + banner)->setActive(true);
    frames(1);
    EXPECT_EQ(text(kObjective), "DRIVE TRUCK BY FOLLOWING ALL TRAFFIC RULES.");
    for (const char* banner : {"CollideWithObject", "TurnWithouIndicator",
                               "IndicatorNotSwitchedOff", "TrafficSignalViolation"})
        EXPECT_FALSE(active(std::string("/Canvas/") + banner)) << banner;
    // Starting the level only reads the free mode preference; it is still set afterwards.
    EXPECT_EQ(prefs().getInt("FreeMode"), 1);
}

TEST_F(HudTest, AnyTouchClosesTheHintAndTheIndicatorHighlight) {
    // A left click (pointer 0) and a finger on a touch screen (pointers 1 and up).
    for (int pointer : {0, 1, 3}) {
        SCOPED_TRACE("pointer " + std::to_string(pointer));
        career(2);
        frames(1);
        hud().ShowHint("SOME HINT");
        at("/Canvas/IndicatorL/Highlight")->setActive(true);
        EXPECT_EQ(text("/Canvas/HintDialog/HintText"), "SOME HINT");
        // A frame without a touch comes first and must leave the hint open, so that the closing
        // below can be put down to the tap.
        frames(1);
        EXPECT_TRUE(active("/Canvas/HintDialog"));
        tap(pointer);
        frames(1);
        EXPECT_FALSE(active("/Canvas/HintDialog"));
        EXPECT_FALSE(active("/Canvas/IndicatorL/Highlight"));
    }
}

TEST_F(HudTest, RefusalHintsOutliveTheFingerThatPressedRace) {
    career(2);
    frames(1);
    // The accelerator at the bottom right of the screen, tapped by the runner as a finger
    // taps it: the pointer goes down and the button is pressed in the same poll.
    auto& race = at("/Canvas/Race")->addComponent<dd::RectTransform>();
    // Anchors and pivot share one corner, so the 200-unit square lies inside the screen there. The
    // taps at (0.95, 0.93) are aimed at it and the one at (0.5, 0.3) misses it.
    race.anchorMin = race.anchorMax = race.pivot = {1.0f, 1.0f};
    race.size = {200.0f, 200.0f};
    const double t = engine().clock().realTime;
    // Script times are absolute on the engine's real-time clock, hence the offset from now. From
    // here on this name hides the fixture's at(), which is why the button is fetched above.
    auto at = [t](double dt) { return std::to_string(t + dt); };
    std::string error;
    auto script = dd::app::parseScript("{\"t\":" + at(0.1) + ",\"tap\":[0.95,0.93]}\n" +
                                           "{\"t\":" + at(0.5) + ",\"click\":\"Clutch\"}\n" +
                                           "{\"t\":" + at(0.6) + ",\"tap\":[0.95,0.93]}\n" +
                                           "{\"t\":" + at(1.0) + ",\"tap\":[0.5,0.3]}\n",
                                       "taps", error);
    ASSERT_TRUE(script) << error;
    engine().addSystem(std::make_unique<dd::app::ScriptPlayer>(engine(), std::move(*script)));
    // The checks fall at 0.3, 0.7 and 1.1 s, each shortly after the taps at 0.1, 0.6 and 1.0 s. A
    // hint that closed on the very touch that raised it would already be gone.
    seconds(0.3);  // in neutral
    EXPECT_TRUE(active("/Canvas/HintDialog"));
    EXPECT_EQ(text("/Canvas/HintDialog/HintText"), "PLEASE SHIFT GEAR TO ACCELERATE.");
    EXPECT_EQ(UIManager::race, 0.0f);
    // The clutch goes down at 0.5 s, before the second tap, and the changed text proves that this
    // is a new hint and not the first one still standing.
    seconds(0.4);  // with the clutch held
    EXPECT_TRUE(active("/Canvas/HintDialog"));
    EXPECT_EQ(text("/Canvas/HintDialog/HintText"), "PLEASE RELEASE CLUTCH TO ACCELERATE.");
    seconds(0.4);  // a tap elsewhere closes it
    EXPECT_FALSE(active("/Canvas/HintDialog"));
}

TEST_F(HudTest, WatchingTheVideoGivesASecondChanceThatALaterVideoOffersAgain) {
    career(2);
    frames(1);
    // A violation alone does not open the dialog; it takes a loaded video as well, and the two may
    // arrive in either order.
    ViolationDetector::isViolationTrue = true;
    frames(1);
    EXPECT_FALSE(active("/Canvas/RewardedVideoDialog"));  // nothing to offer yet
    hud().OnRewardedVideoLoad();
    EXPECT_TRUE(logged("on loaded video method"));
    frames(1);
    EXPECT_TRUE(active("/Canvas/RewardedVideoDialog"));
    // The open dialog holds game time still, yet frames and clicks go on, so the buttons can still
    // be answered.
    EXPECT_EQ(engine().clock().timeScale, 0.0);
    click("/Canvas/RewardedVideoDialog/Watch");
    EXPECT_FALSE(active("/Canvas/RewardedVideoDialog"));
    // Watching uses up the loaded video but leaves the violation flag set. The cleared video flag
    // is what keeps the dialog from opening again during the five frames below.
    EXPECT_FALSE(UIManager::rewardedVideoLoaded);
    EXPECT_EQ(engine().clock().timeScale, 1.0);
    frames(5);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_FALSE(active("/Canvas/RewardedVideoDialog"));
    hud().OnRewardedVideoLoad();  // the violation is still pending
    frames(1);
    EXPECT_TRUE(active("/Canvas/RewardedVideoDialog"));
}

TEST_F(HudTest, ClosingTheSecondChanceEndsTheLevelAtNormalSpeed) {
    career(2);
    frames(1);
    ViolationDetector::isViolationTrue = true;
    hud().OnRewardedVideoLoad();
    frames(1);
    // Declining records the reason under "GameOver" and moves on to the scene of that name. The
    // time scale belongs to the engine and not to the scene, so the zero set by the dialog has to
    // be undone or the next scene would stand still.
    click("/Canvas/RewardedVideoDialog/Cross");
    frames(1);
    EXPECT_EQ(prefs().getString("GameOver"), "TrafficSignalViolation");
    EXPECT_EQ(scene(), "GameOver");
    EXPECT_EQ(engine().clock().timeScale, 1.0);
}

}  // namespace
}  // namespace gameplay_test
