// The HUD's driving controls and the tutorial that walks career level 1 and free mode through
// them: clutch, gear, camera, accelerator, indicators. The gearbox is manual: a gear is chosen
// with the clutch down, choosing it lets the clutch up, and the accelerator refuses to work
// with the clutch down or in neutral.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/game_play.h"
#include "gameplay/ui_manager.h"
#include "gameplay/vehicle_link.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace {

// A control's tutorial highlight is the first child of its button object.
dd::GameObject* highlight(dd::Engine& engine, const char* control) {
    return scene::child(scene::find(engine, control), 0);
}
// Counts the highlight as shown only when it is active together with its parents, so one under a
// hidden panel reads as not shown. The handlers below use this to tell which step the player is
// on.
bool shown(dd::Engine& engine, const char* control) {
    const dd::GameObject* h = highlight(engine, control);
    return h && h->activeInHierarchy();
}
void show(dd::Engine& engine, const char* control) {
    scene::setActive(highlight(engine, control), true);
}
void hide(dd::Engine& engine, const char* control) {
    scene::setActive(highlight(engine, control), false);
}

void setSprite(dd::Engine& engine, const char* object, const char* sprite) {
    if (dd::Image* image = scene::imageNamed(engine, object))
        image->sprite = sprite;
}

// What works each control from the keyboard and from a game controller (the HUD buttons'
// shortcuts, and the window's controller mapping onto them), shown under the tutorial's hints.
const char* controlKeys(const char* control) {
    // A string_view makes the == tests compare the text; on plain char pointers they would compare
    // addresses.
    const std::string_view c = control;
    if (c == "Clutch")
        return "KEYBOARD: SPACE\nPAD: X";
    if (c == "Gear")
        return "KEYBOARD: 1 - 6, 7 REVERSE\nPAD: Y UP, BACK DOWN";
    if (c == "Camera")
        return "KEYBOARD: C\nPAD: B";
    if (c == "Race")
        return "KEYBOARD: UP, STEER LEFT / RIGHT\nPAD: RIGHT TRIGGER, STICK";
    if (c == "IndicatorL")
        return "KEYBOARD: Q LEFT, E RIGHT\nPAD: SHOULDERS";
    return "";
}

// %g drops trailing zeros: an alpha of 1.0 becomes "1" and 0.5 stays "0.5".
std::string alphaText(float alpha) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(alpha));
    return buffer;
}

}  // namespace

// Asked again by each handler instead of being stored, so the tutorial stops reacting as soon as
// OnRaceReleased sets isTutorialComplete.
bool UIManager::tutorialApplies() const {
    return !isTutorialComplete &&
           (scene::prefInt(engine(), PrefKeys::LevelID) == 1 || scene::freeMode(engine()));
}

// Used for refusals such as a gear pressed without the clutch. The text is dropped while an object
// named "Arrow" is found. Tutorial steps call ShowHint directly and skip this test.
void UIManager::hint(const std::string& text) {
    if (!scene::find(engine(), "Arrow"))
        ShowHint(text);
}

// Moves the tutorial on and returns whether it did. Hiding the highlight of the step before is the
// caller's job.
bool UIManager::enterStep(TutorialStep step, const char* text, const char* control) {
    // Steps only go forward. Several handlers may ask for the same step, as OnClutchClicked and
    // OnGearPressed both do for Camera: the first request shows it, and a repeat changes neither
    // hint nor highlight.
    if (step <= reached_)
        return false;
    reached_ = step;
    ShowHint(text);
    if (dd::Text* keys = scene::textOn(scene::child(hintDialog.get(), 1)))
        keys->text = controlKeys(control);
    show(engine(), control);
    return true;
}

// Turns the pedal into a signed drive value: with the clutch up, gears 1 and above give 1, and
// gear 0, which is reverse, gives -1. A negative gear is neutral and gets a hint. The refused
// cases leave race as it was.
void UIManager::OnRacePressed() {
    if (clutch) {
        hint("PLEASE RELEASE CLUTCH TO ACCELERATE.");
    } else if (gear >= 1) {
        race = 1.0f;
    } else if (gear == 0) {
        race = -1.0f;
    } else {
        hint("PLEASE SHIFT GEAR TO ACCELERATE.");
    }
}

void UIManager::OnRaceReleased() {
    race = 0.0f;
    // The accelerator step ends on release, so the player has driven before the next hint appears.
    if (tutorialApplies() && shown(engine(), "Race")) {
        hide(engine(), "Race");
        enterStep(TutorialStep::Complete, "USE INDICATORS TO TURN LEFT OR RIGHT.", "IndicatorL");
        // Set after enterStep. From here tutorialApplies is false, so the other handlers leave
        // hints and highlights alone; the indicator highlight just shown is taken down by
        // OnHintOK.
        isTutorialComplete = true;
    }
}

void UIManager::OnBrakePressed() {
    brake = true;
    if (dd::AudioSource* source = audioSource.get())
        source->PlayOneShotByName(BrakeSound);
}

void UIManager::OnBrakeReleased() {
    brake = false;
}

void UIManager::OnClutchClicked() {
    clutch = !clutch;
    if (clutch) {
        setSprite(engine(), "Clutch", "2D/GamePlay/Clutch2");
        if (tutorialApplies()) {
            hide(engine(), "Clutch");
            // While the accelerator or camera highlight is up the player is past this step, so
            // pressing the clutch again must not ask for a gear.
            if (!shown(engine(), "Race") && !shown(engine(), "Camera"))
                enterStep(TutorialStep::Gear, "PLEASE SHIFT GEAR.", "Gear");
        }
    } else {
        setSprite(engine(), "Clutch", "2D/GamePlay/Clutch1");
        if (tutorialApplies()) {
            hide(engine(), "Clutch");
            // Letting the clutch up by hand also leads on to the camera, unless the gear highlight
            // is still waiting: then no gear has been chosen and the gear step stays.
            if (!shown(engine(), "Gear"))
                enterStep(TutorialStep::Camera, "NOW PRESS CAMERA TO SWITCH CAMERA.", "Camera");
        }
    }
}

// Shared by the gear buttons and by stepGear. The clutch test must stay ahead of the null test,
// because stepGear may pass null with the clutch up just to get the refusal hint.
void UIManager::OnGearPressed(dd::GameObject* button) {
    if (!clutch) {
        hint("PLEASE PRESS CLUTCH TO SWITCH GEAR.");
        return;
    }
    if (!button)
        return;
    const std::string& name = button->name();
    int a = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), a);
    // The whole name has to be a number: "3" passes, while "Gear3" and "3a" are logged and leave
    // the gear and the clutch unchanged.
    if (error != std::errc() || end != name.data() + name.size()) {
        dd::log::error("Gear button \"" + name + "\" is not named by its gear number 1 to 7");
        return;
    }
    VehicleCamera* camera = vehicle::mainCamera(engine());
    const int view = camera ? camera->Switch : -1;  // -1: no chase camera, no view to suit
    const bool career = !scene::freeMode(engine());
    // Career and free mode store their truck under different keys; m then picks that truck's entry
    // in both the mirror list and the reverse camera list.
    const int m = scene::prefIndex(engine(), career ? PrefKeys::CarID : PrefKeys::FreeModeCarID);
    dd::GameObject* mirror = scene::entry(backViewMirrors, m);
    dd::GameObject* reverseCamera = scene::entry(SwitchCameraForReverse, m);
    // Button 7 is reverse, stored as gear 0 so that it sorts below first gear. View 1 gets the
    // mirror; view 0 gets the reverse camera, in career only.
    if (a == 7) {
        if (view == 1)
            scene::setActive(mirror, true);
        if (career && view == 0)
            scene::setActive(reverseCamera, true);
        a = 0;
    } else if (a >= 1 && a <= 6) {
        if (view == 1)
            scene::setActive(mirror, false);
        // Undoes reverse by looking at the reverse camera itself, so a change from second to third
        // gear leaves the player's chosen view alone. When that camera was on, the chase camera
        // goes back to view 0.
        if (career && reverseCamera && reverseCamera->activeSelf()) {
            if (camera)
                camera->Switch = 0;
            reverseCamera->setActive(false);
        }
    }

    // The old gear is kept to find the direction of the change. The controller gets one call
    // however far the jump: 2 to 5 is a single ShiftUp, 3 to reverse (0) a single ShiftDown, and
    // the same gear again is none.
    const int old = gear;
    gear = a;
    if (VehicleControl* control = GamePlay::vehicleControl(engine())) {
        if (old < a)
            control->ShiftUp();
        else if (a < old)
            control->ShiftDown();
    }

    dd::Image* image = button->getComponent<dd::Image>();
    dd::log::info("Button Name" + name + alphaText(image ? image->color.a : 0.0f));
    if (dd::Image* own = scene::imageNamed(engine(), name))
        own->color = dd::Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The digit in the button's name spares one image: for button "3", Gear1, Gear2 and Gear4 to
    // Gear7 become fully transparent.
    for (char digit = '1'; digit <= '7'; ++digit) {
        if (name.find(digit) != std::string::npos)
            continue;
        if (dd::Image* other = scene::imageNamed(engine(), std::string("Gear") + digit))
            other->color = dd::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (tutorialApplies()) {
        hide(engine(), "Gear");
        enterStep(TutorialStep::Camera, "NOW PRESS CAMERA TO SWITCH CAMERA.", "Camera");
    }
    // Set directly, not through OnClutchClicked, which would run the clutch's own tutorial steps
    // as well. The sprite therefore has to be changed here too.
    clutch = false;
    setSprite(engine(), "Clutch", "2D/GamePlay/Clutch1");
}

void UIManager::OnGearUp() {
    stepGear(+1);
}

void UIManager::OnGearDown() {
    stepGear(-1);
}

// Turns a shift up or down into a press of the matching gear button, so clutch rule, cameras and
// tutorial behave the same for both ways of shifting.
void UIManager::stepGear(int direction) {
    // Reverse sits below first gear, neutral between them: either way out of neutral is one
    // step, up to 1 or down to reverse.
    int next = 0;
    // From third gear this gives 4; from sixth, min(7, 6) gives 6 again and the call ends below
    // without touching the clutch.
    if (direction > 0)
        next = gear <= 0 ? 1 : std::min(gear + 1, 6);
    else
        next = gear <= 1 ? 7 : gear - 1;  // button "7" is reverse
    if (next == gear)
        return;
    dd::GameObject* button = nullptr;
    if (dd::GameObject* panel = scene::find(engine(), "Gear"))
        if (dd::Transform* t = panel->transform().find(std::to_string(next)))
            button = &t->gameObject();
    // With the clutch down a missing button does nothing. With it up, OnGearPressed returns before
    // it looks at the pointer, so null is allowed.
    if (!clutch || button)
        OnGearPressed(button);  // without the clutch: the same refusal as a gear button
}

void UIManager::OnRightIndicatorClicked() {
    clickIndicator(Side::Right);
}

void UIManager::OnLeftIndicatorClicked() {
    clickIndicator(Side::Left);
}

// One body for both sides. A click on the lit side switches it off; a click on the dark side
// lights it and puts out the other, so the two flags are not left on together.
void UIManager::clickIndicator(Side side) {
    const bool right = side == Side::Right;
    // References to the member flags, so the writes below change leftIndicator and rightIndicator
    // themselves.
    bool& mine = right ? rightIndicator : leftIndicator;
    bool& other = right ? leftIndicator : rightIndicator;
    const char* myButton = right ? "IndicatorR" : "IndicatorL";
    const char* otherButton = right ? "IndicatorL" : "IndicatorR";
    dd::GameObject* lights = scene::find(engine(), "IndicatorLights");
    dd::GameObject* myBlinker = scene::child(lights, right ? 1 : 0);
    dd::GameObject* otherBlinker = scene::child(lights, right ? 0 : 1);
    const dd::ObjectRef& myLight = right ? rightLight : leftLight;

    if (mine) {
        mine = false;
        turn = "Straight";
        setSprite(engine(), myButton,
                  right ? "2D/GamePlay/RightIndicator1" : "2D/GamePlay/LeftIndicator1");
        scene::setActive(myBlinker, false);
        cancelInvoke("WaitForTurn");
        cancelInvoke("IndicatorAnimation");
        scene::setActive(myLight, false);
        return;
    }
    mine = true;
    turn = right ? "Right" : "Left";
    setSprite(engine(), myButton,
              right ? "2D/GamePlay/RightIndicator2" : "2D/GamePlay/LeftIndicator2");
    scene::setActive(myBlinker, true);
    scene::setActive(myLight, true);
    if (other) {
        setSprite(engine(), otherButton,
                  right ? "2D/GamePlay/LeftIndicator1" : "2D/GamePlay/RightIndicator1");
        scene::setActive(otherBlinker, false);
        scene::setActive(rightLight, false);
        scene::setActive(leftLight, false);
        other = false;
        // Both sides share the same two timers by name. They are stopped here, before the restart
        // below, so that a change of side begins a fresh count and blinks at the normal rate.
        cancelInvoke("WaitForTurn");
        cancelInvoke("IndicatorAnimation");
    }
    // Counted down by WaitForTurn once a second, which gives the player about 15 seconds to switch
    // the indicator off. The blinker flips every half second, so one on-and-off cycle lasts a
    // second.
    turnTimer = 15.0f;
    invokeRepeating("WaitForTurn", 1.0, 1.0);
    invokeRepeating("IndicatorAnimation", 0.0, 0.5);
}

void UIManager::WaitForTurn() {
    turnTimer -= 1.0f;
    // The exact comparison holds because 15 and 1 are whole numbers that a float stores exactly:
    // 14, 13 and so on reach 0 on the fifteenth call. A start value with a fraction would step
    // past zero and the timer would run on.
    if (turnTimer != 0.0f)
        return;
    cancelInvoke("WaitForTurn");  // the blinking goes on
    if (scene::freeMode(engine())) {
        dd::log::info("Violation2 is occured");
        scene::setActive(IndicatorNotSwitchedOff, true);
        startRoutine(waitAndSetActiveFalse(2));
    } else {
        startRoutine(aftertime(3));
    }
}

// Flips the blinker of whichever side is on. Child 0 is left and child 1 right, the same order as
// in clickIndicator.
void UIManager::IndicatorAnimation() {
    dd::GameObject* lights = scene::find(engine(), "IndicatorLights");
    if (leftIndicator)
        if (dd::GameObject* blinker = scene::child(lights, 0))
            blinker->setActive(!blinker->activeSelf());
    if (rightIndicator)
        if (dd::GameObject* blinker = scene::child(lights, 1))
            blinker->setActive(!blinker->activeSelf());
}

void UIManager::OnCamera() {
    cameraPressed = true;
    // The press is recorded in any case, but the tutorial moves on only if the camera was the
    // control being asked for.
    if (tutorialApplies() && shown(engine(), "Camera")) {
        hide(engine(), "Camera");
        enterStep(TutorialStep::Race, "NOW PRESS RACE AND USE TILT TO STEER.", "Race");
    }
}

void UIManager::OnObjectiveOK() {
    if (dd::GameObject* ok = scene::find(engine(), "OK")) {
        // The objective dialog is two levels above its OK button, whereas the hint dialog in
        // OnHintOK is the button's direct parent.
        const dd::Transform* up = ok->transform().parent();
        up = up ? up->parent() : nullptr;
        if (up)
            up->gameObject().setActive(false);
    }
    // Closing the objective is what starts the tutorial.
    if (tutorialApplies())
        enterStep(TutorialStep::Clutch, "PLEASE PRESS CLUTCH.", "Clutch");
}

void UIManager::OnHintOK() {
    if (dd::GameObject* ok = scene::find(engine(), "OK"))
        if (dd::Transform* parent = ok->transform().parent())
            parent->gameObject().setActive(false);
    // The tutorial is already marked complete when the indicator hint is up, so this last
    // highlight is removed without asking tutorialApplies.
    hide(engine(), "IndicatorL");
}
