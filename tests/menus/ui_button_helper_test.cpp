// The generic button actions: tagged log lines, the game manager's level step, scene loads by
// build index, the rating record and the active-flag actions.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "menus/ui_button_helper.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "tests/support/test_support.h"

using namespace dd::core;
using namespace dd::menus;

namespace dd {
namespace {

// Builds a small MainMenu scene around one UIButtonHelper. The tests create it as a local object,
// so each case of a loop gets its own engine and game manager.
class Helper : public test::EngineFixture {
  public:
    Helper() {
        writeScene("MainMenu", R"({ "objects": [
          { "name": "Buttons", "components": [ { "type": "UIButtonHelper", "gameOverDialogue": "/Complete" } ] },
          { "name": "Rate" }, { "name": "Complete", "active": false },
          { "name": "Parent", "active": false, "children": [ { "name": "Child" } ] } ] })");
        // An empty scene is enough, but it has to exist for the load by build index 2 to have a
        // target.
        writeScene("LevelSelection", R"({ "objects": [] })");
        EXPECT_TRUE(engine().scenes().loadNow("MainMenu"));
        frames(1);
        helper = world().find("Buttons")->getComponent<UIButtonHelper>();
    }
    UIButtonHelper* helper = nullptr;
};

TEST(UIButtonHelper, LoadNextLevelStepsTheLevelNumberAndLoadsTheSceneItIsGiven) {
    struct Case {
        int before, after;
    };
    // Level 10 wraps round to 1, while 3 simply becomes 4.
    for (const Case c : {Case{10, 1}, Case{3, 4}}) {
        Helper h;
        GameManager::instance(h.engine()).LevelNumber(c.before);
        h.helper->LoadNext_Level(2);
        EXPECT_EQ(GameManager::instance(h.engine()).LevelNumber(), c.after);
        // The level number has changed before this frame runs; the active scene is checked only
        // after it.
        h.frames(1);
        EXPECT_EQ(h.engine().scenes().activeName(), "LevelSelection");
        EXPECT_EQ(h.logLines().front(), "info: [UIButtonHelper]           LoadNext_Level");
    }
}

TEST(UIButtonHelper, RateUsRecordsTheAnswerAndSwapsTheDialogs) {
    Helper h;
    h.helper->Rate_UsFromButton(h.world().find("Rate"));
    EXPECT_EQ(h.engine().prefs().getString("rateUs"), "rated");
    // Lookup by name shows the swap: Rate starts active and must no longer be found, while
    // Complete starts inactive and must now be found, through the path in gameOverDialogue.
    EXPECT_EQ(h.world().find("Rate"), nullptr);
    EXPECT_NE(h.world().find("Complete"), nullptr);
    EXPECT_EQ(h.logLines().back(), "info: [UIButtonHelper]           Rate_Us");
}

TEST(UIButtonHelper, ToggleFlipsTheObjectsOwnFlagEvenUnderAnInactiveParent) {
    Helper h;
    GameObject* child = h.world().findByPath("/Parent/Child");
    // Child's own flag starts true although its parent is inactive. A toggle that read the
    // hierarchy state would see false, set the flag to true and fail the first check.
    h.helper->Toggle_Object_ActiveState(child);
    EXPECT_FALSE(child->activeSelf());
    h.helper->Toggle_Object_ActiveState(child);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    h.helper->Exit_No(h.world().find("Rate"));
    EXPECT_EQ(h.world().find("Rate"), nullptr);
    h.helper->Exit_Yes();
    EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace dd
