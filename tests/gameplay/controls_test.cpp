// The HUD's driving controls: accelerator refusals, the manual gearbox, indicators and their
// 15-second rule, and the tutorial of career level 1.
#include "gameplay_scene.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace gameplay_test {
namespace {

using ControlsTest = GameplayScene;

// Refusals and tutorial steps both write their messages to this one text.
const char* kHint = "/Canvas/HintDialog/HintText";

TEST_F(ControlsTest, AcceleratorRefusalsAndTheirHints) {
    struct Case {
        bool clutch;
        int gear;
        bool arrow;
        float race;
        const char* hint;  // "" for none
    };
    // Gear -1 is neutral, 0 is reverse and higher numbers are forward, so an accepted press gives
    // race -1 in reverse and 1 in a forward gear. The clutch case uses gear 3 so that the clutch
    // alone can be the cause of the refusal.
    const Case cases[] = {
        {true, 3, false, 0.0f, "PLEASE RELEASE CLUTCH TO ACCELERATE."},
        {false, -1, false, 0.0f, "PLEASE SHIFT GEAR TO ACCELERATE."},
        {false, -1, true, 0.0f, ""},  // the navigation arrow is up: no hint
        {false, 0, false, -1.0f, ""},
        {false, 4, false, 1.0f, ""},
    };
    career(2);
    frames(1);
    // A bare object named "Arrow" is enough here, with no Arrow component: only its active flag
    // changes between the cases.
    dd::GameObject& arrow = engine().world().createObject("Arrow");
    for (const Case& c : cases) {
        SCOPED_TRACE("gear " + std::to_string(c.gear) + (c.clutch ? " clutch" : ""));
        arrow.setActive(c.arrow);
        at("/Canvas/HintDialog")->setActive(false);
        hud().clutch = c.clutch;
        UIManager::gear = c.gear;
        // race is static and would carry over from the case before. Starting from 0 makes a
        // refused press distinguishable from an accepted one.
        UIManager::race = 0.0f;
        hud().OnRacePressed();
        EXPECT_EQ(UIManager::race, c.race);
        EXPECT_EQ(active("/Canvas/HintDialog"), *c.hint != '\0');
        // The text is compared only when a hint is due, because hiding the dialog does not clear
        // what an earlier case wrote in it.
        if (*c.hint) {
            EXPECT_EQ(text(kHint), c.hint);
        }
    }
}

TEST_F(ControlsTest, HeldAcceleratorKeepsItsValueWhenTheClutchGoesDown) {
    career(2);
    frames(1);
    UIManager::gear = 2;
    // The button is pressed and released in separate calls so that it stays held while the clutch
    // is clicked. The clutch is checked when the accelerator goes down, not while it is held.
    at("/Canvas/Race")->getComponent<dd::Button>()->press();
    EXPECT_EQ(UIManager::race, 1.0f);
    click("/Canvas/Clutch");
    EXPECT_EQ(UIManager::race, 1.0f);
    at("/Canvas/Race")->getComponent<dd::Button>()->release(true);
    EXPECT_EQ(UIManager::race, 0.0f);
    at("/Canvas/Brake")->getComponent<dd::Button>()->press();
    EXPECT_TRUE(UIManager::brake);
    at("/Canvas/Brake")->getComponent<dd::Button>()->release(true);
    EXPECT_FALSE(UIManager::brake);
}

TEST_F(ControlsTest, GearsNeedTheClutchAndShiftTheVehicleInPlay) {
    career(2);  // the dumper truck, vehicle index 3
    frames(2);
    VehicleControl& truck = *controls[3];
    // Seconds until the vehicle takes another shift: 1 after an up-shift, 0.1 after a down.
    auto delayLeft = [&] {
        // shiftDelay is a point in level time, not a duration, so the time since the level loaded
        // has to be taken off to get what remains.
        return truck.shiftDelay - static_cast<float>(engine().clock().timeSinceLevelLoad());
    };
    // Without the clutch the click is refused with a hint, and the HUD stays in neutral (-1).
    click("/Canvas/GearButtons/3");
    EXPECT_EQ(text(kHint), "PLEASE PRESS CLUTCH TO SWITCH GEAR.");
    EXPECT_EQ(UIManager::gear, -1);
    EXPECT_FALSE(hud().clutch);

    click("/Canvas/Clutch");
    EXPECT_EQ(sprite("/Canvas/Clutch"), "2D/GamePlay/Clutch2");
    // Button 7 selects gear 0, so button numbers and gear values differ for reverse. Going from -1
    // to 0 raises the gear, hence the full second of delay checked below.
    click("/Canvas/GearButtons/7");  // reverse from neutral is an up-shift
    EXPECT_EQ(UIManager::gear, 0);
    EXPECT_EQ(truck.currentGear, 0);
    EXPECT_NEAR(delayLeft(), 1.0f, 1e-3f);
    EXPECT_FALSE(hud().clutch);
    EXPECT_EQ(sprite("/Canvas/Clutch"), "2D/GamePlay/Clutch1");
    EXPECT_TRUE(active("/Mirrors/Reverse4"));  // outside view: the reverse camera
    EXPECT_TRUE(logged("Button Name71"));
    // The gear images are shown and hidden by their alpha, not by their active flag. They follow
    // the button numbers, so reverse lights Gear7.
    for (int g = 1; g <= 7; ++g) {
        const dd::Image* image =
            at("/Canvas/GearImages/Gear" + std::to_string(g))->getComponent<dd::Image>();
        EXPECT_EQ(image->color.a, g == 7 ? 1.0f : 0.0f) << "Gear" << g;
    }
    hud().OnRacePressed();
    EXPECT_EQ(UIManager::race, -1.0f);
    hud().OnRaceReleased();

    // This outlasts the one-second delay of the up-shift; before that the vehicle would not take
    // the next request.
    seconds(1.1);
    click("/Canvas/Clutch");
    click("/Canvas/GearButtons/4");
    EXPECT_EQ(UIManager::gear, 4);
    EXPECT_EQ(truck.currentGear, 4);
    EXPECT_FALSE(active("/Mirrors/Reverse4"));  // a forward gear puts the view back
    EXPECT_EQ(cameras[3]->Switch, 0);
    seconds(1.1);
    const float before = truck.shiftDelay;
    click("/Canvas/Clutch");
    click("/Canvas/GearButtons/4");  // the same gear: no shift request
    // An accepted shift would have moved shiftDelay, so an equal value shows that none reached the
    // vehicle. The clutch is let go all the same.
    EXPECT_EQ(truck.shiftDelay, before);
    EXPECT_FALSE(hud().clutch);
    click("/Canvas/Clutch");
    click("/Canvas/GearButtons/1");
    // Standing in gear 4 the automatic down-shift requests re-arm the 0.1 s delay whenever it
    // runs out, so the button's own request may meet the delay and be lost; the next automatic
    // request copies the HUD's gear 1 within 0.1 s either way.
    seconds(0.15);
    EXPECT_EQ(truck.currentGear, 1);
    // Only an upper bound can be checked, since the delay may have been re-armed at any moment. It
    // still rules out an up-shift, which would leave about 0.85 s.
    EXPECT_LE(delayLeft(), 0.1f + 1e-3f);  // a down-shift's delay
}

TEST_F(ControlsTest, IndicatorLeftOnEndsACareerLevelEighteenSecondsLater) {
    career(2);
    frames(1);
    click("/Canvas/IndicatorR");
    EXPECT_EQ(UIManager::turn, "Right");
    EXPECT_EQ(sprite("/Canvas/IndicatorR"), "2D/GamePlay/RightIndicator2");
    EXPECT_TRUE(active("/Lights/RightLight"));
    frames(1);
    EXPECT_FALSE(active("/Canvas/IndicatorLights/RightBlink"));  // the first blink goes dark
    seconds(0.5);
    EXPECT_TRUE(active("/Canvas/IndicatorLights/RightBlink"));
    click("/Canvas/Pause");  // a pause holds the countdown
    seconds(30);
    click("/Canvas/PauseDialog/Resume");
    seconds(14.5);  // 15 s of game time since the indicator went on
    EXPECT_EQ(hud().turnTimer, 0.0f);
    EXPECT_EQ(scene(), "GamePlay");
    // The next two waits bracket the end: at about 17.9 s of game time the level still runs, at
    // about 18.1 s it is over. That is 15 s of countdown and some 3 s more, with the 30 paused
    // seconds left out.
    seconds(2.9);
    EXPECT_EQ(scene(), "GamePlay");
    seconds(0.2);
    EXPECT_EQ(scene(), "GameOver");
    EXPECT_EQ(prefs().getString("GameOver"), "Violation2");
    EXPECT_EQ(prefs().getInt("FreeMode"), 0);
}

TEST_F(ControlsTest, IndicatorLeftOnInFreeModeWarnsOnce) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    frames(1);
    click("/Canvas/IndicatorL");
    seconds(15.1);
    EXPECT_TRUE(active("/Canvas/IndicatorNotSwitchedOff"));
    EXPECT_EQ(count("Violation2 is occured"), 1);
    seconds(2.0);
    EXPECT_FALSE(active("/Canvas/IndicatorNotSwitchedOff"));
    // This is longer than a whole 15-second countdown, so a countdown that started again would
    // have logged a second violation by now.
    seconds(20.0);
    EXPECT_EQ(count("Violation2 is occured"), 1);
    EXPECT_EQ(UIManager::turn, "Left");  // still on, still blinking
    EXPECT_TRUE(hud().isInvoking("IndicatorAnimation"));
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(ControlsTest, SwitchingSidesRestartsTheCountdownWithNeitherLightLeftOn) {
    career(2);
    frames(1);
    click("/Canvas/IndicatorR");
    seconds(10.0);
    click("/Canvas/IndicatorL");
    EXPECT_EQ(UIManager::turn, "Left");
    EXPECT_FALSE(hud().rightIndicator);
    EXPECT_EQ(hud().turnTimer, 15.0f);
    EXPECT_FALSE(active("/Lights/RightLight"));
    // The first press lit RightLight at once, but just after a change of side the new side's light
    // is still dark.
    EXPECT_FALSE(active("/Lights/LeftLight"));
    EXPECT_EQ(sprite("/Canvas/IndicatorR"), "2D/GamePlay/RightIndicator1");
    // By now 20 s have passed since the first press. Had the right indicator's countdown run on,
    // the level would have ended at about 18 s, so staying in "GamePlay" proves the restart.
    seconds(10.0);
    EXPECT_EQ(scene(), "GamePlay");
    click("/Canvas/IndicatorL");  // off again
    EXPECT_EQ(UIManager::turn, "Straight");
    EXPECT_FALSE(hud().isInvoking("WaitForTurn"));
    // The left countdown had about 5 s to run and the level some 3 s after that, so these 10 s
    // would have ended it if switching off had not cancelled the countdown.
    seconds(10.0);
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(ControlsTest, TutorialOfLevelOneWalksThroughTheControls) {
    career(1);
    frames(2);
    // Joins the names of all the lit highlights, so comparing with a single name also proves that
    // the other four are dark.
    auto highlighted = [&] {
        std::string s;
        for (const char* control : {"Clutch", "Gear", "Camera", "Race", "IndicatorL"})
            if (active(std::string("/Canvas/") + control + "/Highlight"))
                s += s.empty() ? control : std::string(" ") + control;
        return s;
    };
    click("/Canvas/ObjectiveDialog/Panel/OK");
    EXPECT_FALSE(active("/Canvas/ObjectiveDialog"));
    EXPECT_EQ(text(kHint), "PLEASE PRESS CLUTCH.");
    EXPECT_EQ(highlighted(), "Clutch");
    click("/Canvas/Clutch");
    EXPECT_EQ(text(kHint), "PLEASE SHIFT GEAR.");
    EXPECT_EQ(highlighted(), "Gear");
    // The step order matters: the clutch pressed in the step before is what lets this gear click
    // through, and the shift then releases it.
    click("/Canvas/GearButtons/1");
    EXPECT_EQ(text(kHint), "NOW PRESS CAMERA TO SWITCH CAMERA.");
    EXPECT_EQ(highlighted(), "Camera");
    click("/Canvas/Camera");
    EXPECT_TRUE(UIManager::cameraPressed);
    EXPECT_EQ(text(kHint), "NOW PRESS RACE AND USE TILT TO STEER.");
    EXPECT_EQ(highlighted(), "Race");
    click("/Canvas/Camera");  // outside its step: only the camera request
    EXPECT_EQ(highlighted(), "Race");
    // The press is accepted because gear 1 is in and the shift let the clutch go; otherwise a
    // refusal would take the place of the tutorial's next hint.
    click("/Canvas/Race");
    EXPECT_EQ(text(kHint), "USE INDICATORS TO TURN LEFT OR RIGHT.");
    EXPECT_EQ(highlighted(), "IndicatorL");
    // The tutorial counts as complete once Race is pressed, while the indicator hint is still
    // showing and before any indicator is used.
    EXPECT_TRUE(hud().isTutorialComplete);
    click("/Canvas/HintDialog/OK");
    EXPECT_FALSE(active("/Canvas/HintDialog"));
    EXPECT_EQ(highlighted(), "");
    click("/Canvas/Clutch");  // complete: no more hints
    EXPECT_FALSE(active("/Canvas/HintDialog"));
}

TEST_F(ControlsTest, NoTutorialOutsideLevelOneAndFreeMode) {
    career(3);
    frames(1);
    // In level 1 closing this dialog starts the tutorial. Here the same click, and the clutch
    // after it, must bring up neither a hint nor a highlight.
    click("/Canvas/ObjectiveDialog/Panel/OK");
    click("/Canvas/Clutch");
    EXPECT_FALSE(active("/Canvas/HintDialog"));
    EXPECT_FALSE(active("/Canvas/Clutch/Highlight"));
    EXPECT_FALSE(active("/Canvas/Gear/Highlight"));
}

}  // namespace
}  // namespace gameplay_test
