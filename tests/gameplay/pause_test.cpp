// The pause dialog and the level exits, with and without an ad manager in the scene.
#include "gameplay_scene.h"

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

}  // namespace
}  // namespace gameplay_test
