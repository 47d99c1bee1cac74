// The HUD's concerns, each alone on a handful of named objects in an otherwise empty world:
// the controls write the record they are handed, the tutorial never returns to a step it has
// left, the indicator countdown runs out once, the second chance stands aside while a level is
// being left, and the cockpit objects fit each view.
#include <gtest/gtest.h>

#include "core/driver_input.h"
#include "core/preference_keys.h"
#include "gameplay/cockpit_views.h"
#include "gameplay/driving_controls.h"
#include "gameplay/hud_dialogs.h"
#include "gameplay/indicators.h"
#include "gameplay/second_chance.h"
#include "gameplay/tutorial.h"
#include "gameplay/ui_manager.h"
#include "platform/base/preference_store.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/ui/widgets.h"
#include "tests/support/test_support.h"

using namespace dd::core;
using namespace dd::gameplay;

namespace {

// Stands in for the HUD component: the concerns schedule on it and reach its engine.
struct Owner : dd::Behaviour {};

class HudParts : public ::testing::Test {
  protected:
    void SetUp() override { UIManager::ResetStaticVariables(); }

    dd::GameObject& object(const std::string& name, dd::GameObject* parent = nullptr) {
        dd::GameObject& o = fx.world().createObject(name);
        if (parent)
            o.transform().setParent(&parent->transform(), false);
        return o;
    }
    /// A control's button with its tutorial highlight (first child), which starts hidden.
    void control(const std::string& name) {
        object("Highlight", &object(name)).setActive(false);
    }
    /// The hint dialog: text, then the keys line.
    dd::GameObject& hintDialog() {
        dd::GameObject& dialog = object("HintDialog");
        object("HintText", &dialog).addComponent<dd::Text>();
        object("Keys", &dialog).addComponent<dd::Text>();
        dialog.setActive(false);
        return dialog;
    }
    bool shown(const char* control) {
        for (dd::GameObject* o : fx.world().activeObjects())
            if (o->name() == control)
                return o->transform().child(0)->gameObject().activeSelf();
        return false;
    }

    dd::test::EngineFixture fx;
    Owner& owner = object("_Manager").addComponent<Owner>();
    dd::ObjectRef none;
};

TEST_F(HudParts, ControlsWriteTheRecordTheyAreHanded) {
    DriverInput input;
    bool clutch = false;
    dd::GameObject& panel = object("Gear");
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7"})
        object(name, &panel);
    const std::vector<dd::ObjectRef> noLists;
    const dd::ComponentRef<dd::AudioSource> noSource;
    const std::string noClip;
    HudDialogs dialogs(owner, none, none);
    DrivingControls controls(owner, input, dialogs, {clutch, noLists, noLists, noSource, noClip});

    EXPECT_TRUE(controls.clickClutch());
    EXPECT_TRUE(controls.stepGear(+1));  // neutral to first
    EXPECT_FALSE(clutch);                // choosing lets the clutch up
    controls.racePressed();
    controls.brakePressed();
    controls.camera();
    EXPECT_EQ(input.gear, 1);
    EXPECT_EQ(input.race, 1.0f);
    EXPECT_TRUE(input.brake);
    EXPECT_TRUE(input.cameraPressed);
    controls.clickClutch();
    EXPECT_TRUE(controls.stepGear(-1));  // first to reverse
    EXPECT_EQ(input.gear, 0);
    EXPECT_FALSE(controls.stepGear(-1));  // no clutch: refused
    EXPECT_EQ(input.gear, 0);
    // The run's record, which the HUD's own controls write, was never touched.
    EXPECT_EQ(UIManager::gear, -1);
    EXPECT_EQ(UIManager::race, 0.0f);
    EXPECT_FALSE(UIManager::cameraPressed);
}

TEST_F(HudParts, TheTutorialNeverReturnsToAStepItHasLeft) {
    fx.engine().prefs().setInt(PrefKeys::LevelID, 1);
    for (const char* name : {"Clutch", "Gear", "Camera", "Race", "IndicatorL"})
        control(name);
    dd::ObjectRef hint = &hintDialog();
    HudDialogs dialogs(owner, hint, none);
    bool complete = false;
    Tutorial tutorial(owner, complete, dialogs);

    tutorial.objectiveClosed();
    EXPECT_TRUE(shown("Clutch"));
    tutorial.clutchPressed();
    EXPECT_TRUE(shown("Gear"));
    EXPECT_FALSE(shown("Clutch"));
    tutorial.gearChosen();
    EXPECT_TRUE(shown("Camera"));
    EXPECT_EQ(hint->transform().child(1)->gameObject().getComponent<dd::Text>()->text,
              "KEYBOARD: C\nPAD: B");
    // The driver works the clutch again at the camera step: the gear step is behind them,
    // and the camera step's hint, once closed, does not come back.
    dialogs.closeHint();
    tutorial.clutchPressed();
    tutorial.clutchReleased();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(shown("Gear"));
    tutorial.cameraPressed();
    EXPECT_TRUE(shown("Race"));
    tutorial.raceReleased();
    EXPECT_TRUE(complete);
    EXPECT_TRUE(shown("IndicatorL"));
    EXPECT_FALSE(tutorial.applies());
    tutorial.hintClosed();
    EXPECT_FALSE(shown("IndicatorL"));
}

TEST_F(HudParts, AnIndicatorLeftOnRunsOutOnceAndKeepsBlinking) {
    DriverInput input;
    bool left = false, right = false;
    float timer = 0.0f;
    dd::ObjectRef leftLamp = &object("LeftLamp"), rightLamp = &object("RightLamp");
    Indicators indicators(owner, input, {left, right, timer, leftLamp, rightLamp});

    indicators.click(Indicators::Side::Right);
    EXPECT_EQ(input.turn, "Right");
    EXPECT_EQ(timer, 15.0f);
    EXPECT_TRUE(owner.isInvoking("WaitForTurn"));
    for (int second = 1; second < 15; ++second)
        ASSERT_FALSE(indicators.countDown()) << second;
    EXPECT_TRUE(indicators.countDown());
    EXPECT_FALSE(owner.isInvoking("WaitForTurn"));
    EXPECT_TRUE(owner.isInvoking("IndicatorAnimation"));
    EXPECT_TRUE(right);
    // Across to the left: a fresh 15 s, and neither lamp left on.
    indicators.click(Indicators::Side::Left);
    EXPECT_EQ(input.turn, "Left");
    EXPECT_EQ(timer, 15.0f);
    EXPECT_FALSE(right);
    EXPECT_FALSE(leftLamp->activeSelf());
    EXPECT_FALSE(rightLamp->activeSelf());
    indicators.click(Indicators::Side::Left);
    EXPECT_EQ(input.turn, "Straight");
    EXPECT_FALSE(owner.isInvoking("IndicatorAnimation"));
}

TEST_F(HudParts, TheSecondChanceIsOfferedOnlyWhileTheLevelStays) {
    fx.writeScene("MainMenu", R"({ "objects": [] })");
    bool loaded = false, pending = false;
    dd::GameObject& dialog = object("RewardedVideoDialog");
    dialog.setActive(false);
    dd::ObjectRef ref = &dialog;
    SecondChance chance(owner, loaded, pending, ref);

    chance.videoReady();
    chance.offerIfDue();
    EXPECT_FALSE(dialog.activeSelf());  // no violation pending
    pending = true;
    chance.offerIfDue();
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_EQ(fx.engine().clock().timeScale, 0.0);
    chance.watched();
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(fx.engine().clock().timeScale, 1.0);
    chance.offerIfDue();
    EXPECT_FALSE(dialog.activeSelf());  // the offer is used up
    EXPECT_TRUE(pending);
    // A later video offers it again, but not while the level is being left: every way out
    // has set time back to normal for the scene that loads.
    chance.videoReady();
    fx.engine().scenes().load("MainMenu");
    chance.offerIfDue();
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(fx.engine().clock().timeScale, 1.0);
}

TEST_F(HudParts, TheCockpitObjectsFitEachView) {
    struct Case {
        int view;
        bool outsideOnly, dashboardOnly, mirror, reverseCamera;
    };
    const Case cases[] = {{0, true, false, false, true},
                          {1, false, true, true, false},
                          {2, true, false, false, false},
                          {3, true, false, false, false},
                          {4, true, true, true, true}};  // no such view: nothing changes
    dd::ObjectRef outside = &object("Outside"), dashboard = &object("Dashboard");
    const VehicleCockpit vehicle{&object("Mirror"), &object("ReverseCamera")};
    const CockpitViews views(outside, dashboard);
    for (const Case& c : cases) {
        for (dd::GameObject* o : {outside.get(), dashboard.get(), vehicle.mirror,
                                  vehicle.reverseCamera})
            o->setActive(true);
        views.suit(c.view, vehicle);
        EXPECT_EQ(outside->activeSelf(), c.outsideOnly) << c.view;
        EXPECT_EQ(dashboard->activeSelf(), c.dashboardOnly) << c.view;
        EXPECT_EQ(vehicle.mirror->activeSelf(), c.mirror) << c.view;
        EXPECT_EQ(vehicle.reverseCamera->activeSelf(), c.reverseCamera) << c.view;
    }
}

}  // namespace
