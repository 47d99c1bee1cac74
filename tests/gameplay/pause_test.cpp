// The pause dialog and the level exits, with and without an ad manager in the scene.
#include "app/script_player.h"
#include "gameplay_scene.h"

using namespace dd::rules;

namespace gameplay_test {
namespace {

using PauseTest = GameplayScene;

TEST_F(PauseTest, PauseFreezesAndSilencesResumeRestores) {
    career(2);
    frames(1);
    click("/Canvas/Pause");
    EXPECT_TRUE(active("/Canvas/PauseDialog"));
    EXPECT_EQ(engine().clock().timeScale, 0.0);
    EXPECT_EQ(engine().volume(), 0.0);
    const double before = engine().clock().time;
    seconds(1.0);
    EXPECT_EQ(engine().clock().time, before);
    click("/Canvas/PauseDialog/Resume");  // no ad manager here: skipped
    EXPECT_FALSE(active("/Canvas/PauseDialog"));
    EXPECT_EQ(engine().clock().timeScale, 1.0);
    EXPECT_EQ(engine().volume(), 1.0);
    EXPECT_EQ(scene(), "GamePlay");
}

// Switching away from the window pauses a level in play as the pause button does, career and
// free mode alike; coming back leaves it paused until the player resumes.
TEST_F(PauseTest, LosingFocusOpensThePauseDialogAndTheClockStandsStill) {
    for (bool freeMode : {false, true}) {
        SCOPED_TRACE(freeMode ? "free mode" : "career");
        freeMode ? load({{"FreeMode", 1}, {"FreeModeCarID", 2}}) : career(1);
        frames(2);
        const std::string shown = text("/Canvas/Timer");
        const double before = engine().clock().time;
        engine().setFocus(false);
        EXPECT_TRUE(active("/Canvas/PauseDialog"));
        EXPECT_EQ(engine().clock().timeScale, 0.0);
        EXPECT_EQ(engine().volume(), 0.0);
        seconds(30);
        engine().setFocus(true);
        seconds(5);
        EXPECT_TRUE(active("/Canvas/PauseDialog"));
        EXPECT_EQ(engine().clock().time, before);
        EXPECT_EQ(text("/Canvas/Timer"), shown);
        click("/Canvas/PauseDialog/Resume");
        seconds(2);
        EXPECT_GT(engine().clock().time, before + 1.9);
        if (!freeMode) {
            EXPECT_NE(text("/Canvas/Timer"), shown);
        }
    }
}

// A game already held, as the second-chance dialog holds it, gets no pause dialog over it.
TEST_F(PauseTest, LosingFocusWhileTheGameIsHeldOpensNoPauseDialog) {
    career(2);
    frames(1);
    engine().setTimeScale(0.0);
    engine().setFocus(false);
    EXPECT_FALSE(active("/Canvas/PauseDialog"));
}

TEST_F(PauseTest, ExitsLoadTheirSceneWithTimeAndSoundRestored) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c :
         {Case{"/Canvas/PauseDialog/Restart", "GamePlay"},
          Case{"/Canvas/PauseDialog/Home", "MainMenu"}, Case{"/Canvas/GPHome", "MainMenu"}}) {
        SCOPED_TRACE(c.button);
        career(1);
        frames(2);
        at("/Canvas/Lives/Life3")->setActive(false);
        click("/Canvas/Pause");
        at("/Canvas/PauseDialog")->setActive(true);
        click(c.button);
        frames(1);
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(engine().clock().timeScale, 1.0);
        EXPECT_EQ(engine().volume(), 1.0);
        if (std::string(c.scene) == "GamePlay") {
            frames(1);  // a fresh copy of the level
            EXPECT_TRUE(active("/Canvas/Lives/Life3"));
            EXPECT_EQ(gamePlay().lifeCounter, 3);
            EXPECT_TRUE(active("/Levels/Level1/Task1"));
        }
    }
}

// Presses and releases a key in the next frame's poll, as the runner's script does.
void pressKey(dd::Engine& engine, const char* key) {
    std::string error;
    const std::string line =
        "{\"t\":" + std::to_string(engine.clock().realTime) + ",\"key\":\"" + key + "\"}\n";
    auto script = dd::app::parseScript(line, "key", error);
    ASSERT_TRUE(script) << error;
    engine.addSystem(std::make_unique<dd::app::ScriptPlayer>(engine, std::move(*script)));
}

// After a way out: the next scene runs at time scale 1 with full sound, and its clock ticks.
void expectRunning(dd::Engine& engine, const std::string& scene) {
    EXPECT_EQ(engine.scenes().activeName(), scene);
    EXPECT_EQ(engine.clock().timeScale, 1.0);
    EXPECT_EQ(engine.volume(), 1.0);
    const double since = engine.clock().timeSinceLevelLoad();
    for (int i = 0; i < 30; ++i)
        engine.frame(1.0 / 60.0);
    EXPECT_NEAR(engine.clock().timeSinceLevelLoad() - since, 0.5, 1e-6);
}

TEST_F(PauseTest, EveryWayOutOfTheSecondChanceDialogLeavesTheNextSceneRunning) {
    struct Case {
        std::vector<const char*> buttons;  // clicked in order; none: the R key
        const char* scene;
    };
    const Case cases[] = {{{"/Canvas/GPHome"}, "MainMenu"},
                          {{"/Canvas/Pause", "/Canvas/PauseDialog/Home"}, "MainMenu"},
                          {{"/Canvas/Pause", "/Canvas/PauseDialog/Restart"}, "GamePlay"},
                          {{"/Canvas/RewardedVideoDialog/Cross"}, "GameOver"},
                          {{}, "GamePlay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.empty() ? "R" : c.buttons.back());
        career(3);
        frames(2);
        hud().OnRewardedVideoLoad();
        ViolationDetector::isViolationTrue = true;  // a red light was run
        frames(1);
        ASSERT_TRUE(active("/Canvas/RewardedVideoDialog"));
        ASSERT_EQ(engine().clock().timeScale, 0.0);
        const std::string timer = text("/Canvas/Timer");
        for (const char* b : c.buttons)
            click(b);
        if (c.buttons.empty())
            pressKey(engine(), "R");
        frames(1);
        expectRunning(engine(), c.scene);
        if (std::string(c.scene) == "GamePlay") {
            seconds(1.5);
            EXPECT_NE(text("/Canvas/Timer"), timer) << "the level's clock runs";
        }
    }
}

TEST_F(PauseTest, RWhilePausedRestartsARunningAudibleLevel) {
    career(2);
    frames(2);
    at("/Canvas/Lives/Life3")->setActive(false);
    click("/Canvas/Pause");
    pressKey(engine(), "R");
    frames(1);
    expectRunning(engine(), "GamePlay");
    EXPECT_TRUE(active("/Canvas/Lives/Life3"));  // a fresh copy of the level
    EXPECT_FALSE(active("/Canvas/PauseDialog"));
}

}  // namespace
}  // namespace gameplay_test
