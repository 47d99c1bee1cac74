/*
 * Moves the tutorial forward as the driver's actions are reported. An action hides the highlight
 * it answers and asks enter() for the next step, which refuses a step that is not beyond reached_.
 * The highlights shown on the HUD serve as state too, since several handlers test them before
 * moving on.
 */
#include "gameplay/tutorial.h"

#include <string_view>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "gameplay/hud_objects.h"
#include "platform/object/component.h"

namespace dd::gameplay {

namespace {

// What works each control from the keyboard and from a game controller (the HUD buttons'
// shortcuts, and the window's controller mapping onto them), shown under the tutorial's hints.
const char* controlKeys(std::string_view control) {
    if (control == "Clutch")
        return "KEYBOARD: SPACE\nPAD: X";
    if (control == "Gear")
        return "KEYBOARD: 1 - 6, 7 REVERSE\nPAD: Y UP, BACK DOWN";
    if (control == "Camera")
        return "KEYBOARD: C\nPAD: B";
    if (control == "Race")
        return "KEYBOARD: UP, STEER LEFT / RIGHT\nPAD: RIGHT TRIGGER, STICK";
    if (control == "IndicatorL")
        return "KEYBOARD: Q LEFT, E RIGHT\nPAD: SHOULDERS";
    return "";
}

}  // namespace

bool Tutorial::applies() const {
    return !complete_ && (core::scene::prefInt(owner_.engine(), core::PrefKeys::LevelID) == 1 ||
                          core::scene::freeMode(owner_.engine()));
}

void Tutorial::enter(Step step, const char* text, const char* control) {
    // Steps compare in enum order, so a clutch press that asks for Gear once Camera has been
    // reached changes nothing.
    if (step <= reached_)
        return;
    reached_ = step;
    dialogs_.showHint(text);
    dialogs_.setHintKeys(controlKeys(control));
    hud::show(owner_.engine(), control);
}

void Tutorial::objectiveClosed() {
    if (applies())
        enter(Step::Clutch, "PLEASE PRESS CLUTCH.", "Clutch");
}

void Tutorial::clutchPressed() {
    if (!applies())
        return;
    hud::hide(owner_.engine(), "Clutch");
    if (!hud::shown(owner_.engine(), "Race") && !hud::shown(owner_.engine(), "Camera"))
        enter(Step::Gear, "PLEASE SHIFT GEAR.", "Gear");
}

void Tutorial::clutchReleased() {
    if (!applies())
        return;
    hud::hide(owner_.engine(), "Clutch");
    // While the gear highlight is up no gear has been chosen, so the release leaves that hint
    // standing and gearChosen() moves on. If gearChosen() has already entered Camera, enter()
    // refuses this call.
    if (!hud::shown(owner_.engine(), "Gear"))
        enter(Step::Camera, "NOW PRESS CAMERA TO SWITCH CAMERA.", "Camera");
}

void Tutorial::gearChosen() {
    if (!applies())
        return;
    hud::hide(owner_.engine(), "Gear");
    enter(Step::Camera, "NOW PRESS CAMERA TO SWITCH CAMERA.", "Camera");
}

void Tutorial::cameraPressed() {
    // A press counts only while its highlight is up; the driver trying the camera earlier must not
    // skip steps.
    if (applies() && hud::shown(owner_.engine(), "Camera")) {
        hud::hide(owner_.engine(), "Camera");
        enter(Step::Race, "NOW PRESS RACE AND USE TILT TO STEER.", "Race");
    }
}

void Tutorial::raceReleased() {
    if (applies() && hud::shown(owner_.engine(), "Race")) {
        hud::hide(owner_.engine(), "Race");
        enter(Step::Complete, "USE INDICATORS TO TURN LEFT OR RIGHT.", "IndicatorL");
        // This is the HUD's own flag, held by reference. Once it is true applies() is false, and
        // the handlers that test it do nothing more.
        complete_ = true;
    }
}

void Tutorial::hintClosed() {
    // Does not ask applies(), which is already false when the last hint, the one with this
    // highlight, is closed.
    hud::hide(owner_.engine(), "IndicatorL");
}

}  // namespace dd::gameplay
