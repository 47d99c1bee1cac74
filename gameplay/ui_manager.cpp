/*
 * Forwards the HUD's events to helper objects that work on this component's fields. Where the
 * tutorial follows a control, the control acts first, and for clutch and gears its result decides
 * what the tutorial is told. start() resets the shared input and opens the objective; update()
 * polls for a touch that closes the hint and for a second chance that is due. The indicator
 * countdown is judged here: when it runs out, free mode gets a warning and a career level a
 * delayed end.
 */
#include "gameplay/ui_manager.h"

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::gameplay {

// These are references into the shared flags, not copies: a write through one is seen by whatever
// reads the shared record, and the values outlive this component.
float& UIManager::race = core::sharedFlags.input.race;
bool& UIManager::brake = core::sharedFlags.input.brake;
int& UIManager::gear = core::sharedFlags.input.gear;
std::string& UIManager::turn = core::sharedFlags.input.turn;
bool& UIManager::cameraPressed = core::sharedFlags.input.cameraPressed;
bool& UIManager::rewardedVideoLoaded = core::sharedFlags.rewardedVideoLoaded;

UIManager* findHud(dd::Engine& engine) {
    const dd::GameObject* manager = core::scene::find(engine, "_Manager");
    // Null when there is no "_Manager" or no UIManager on it or above it, so callers have to test
    // the result.
    return manager ? manager->getComponentInParent<UIManager>() : nullptr;
}

void UIManager::ResetStaticVariables() {
    core::driverInput().reset();
}

void UIManager::start() {
    // Not part of the driver's input, so the reset below does not reach it.
    rewardedVideoLoaded = false;
    // Every gameplay scene starts in neutral, whatever the previous one left behind: the one
    // reset of the driver's input.
    ResetStaticVariables();
    // Free mode returns inside this branch, before the lines that clear its preference and load a
    // career objective.
    if (core::scene::freeMode(engine())) {
        dialogs_.showFreeModeObjective();
        warnings_.hideAll();
        return;
    }
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeMode, 0);
    ShowObjective(core::scene::prefInt(engine(), core::PrefKeys::LevelID));
}

void UIManager::update() {
    // A touch or a left click anywhere closes the hint.
    if (dialogs_.touchedSinceHint()) {
        // The dialog closes first, then the tutorial drops the indicator highlight, in the same
        // order as OnHintOK().
        dialogs_.closeHint();
        tutorial_.hintClosed();
    }
    secondChance_.offerIfDue();
}

void UIManager::onApplicationPause(bool paused) {
    pauseMenu_.appPaused(paused);
}

// --- HUD and dialogs ---

void UIManager::ShowObjective(int levelID) {
    dialogs_.showObjective(levelID);
}

void UIManager::ShowHint(const std::string& hintText) {
    dialogs_.showHint(hintText);
}

void UIManager::updateLives(int livesLeft) {
    // The number left doubles as an index: with three icons and two lives left, the icon at index
    // 2, the last one, goes. One call hides one icon, so a loss of two lives needs two calls.
    warnings_.updateLives(livesLeft);
}

void UIManager::collisionFeedback() {
    warnings_.collisionFeedback();
}

void UIManager::showBackViewMirror(bool /*enable*/) {}

void UIManager::OnRewardedVideoLoad() {
    secondChance_.videoReady();
}

void UIManager::onVideoWatch() {
    secondChance_.watched();
}

// Takes the same path as onVideoWatch(): both report the video as watched.
void UIManager::RewardedVideoCompleted() {
    secondChance_.watched();
}

void UIManager::OnCrossVide() {
    secondChance_.declined();
}

void UIManager::OnVideoFailed() {}

void UIManager::OnVideoFailedToShow() {}

dd::Routine UIManager::aftertime(float t) {
    // Play goes on during the wait. Nothing is checked again afterwards, so switching the
    // indicator off meanwhile does not make this routine spare the level.
    co_await dd::wait(t);
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeMode, 0);
    core::scene::endLevel(engine(), core::ResultCodes::Violation2);
}

dd::Routine UIManager::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    // Takes down the warning that indicatorLeftOnTooLong() puts up in free mode.
    warnings_.indicatorLeftOn(false);
}

// --- pause menu and exits ---

void UIManager::OnPause() {
    pauseMenu_.pause();
}

void UIManager::OnResume() {
    pauseMenu_.resume();
}

void UIManager::OnRestart() {
    pauseMenu_.restart();
}

void UIManager::OnHome() {
    pauseMenu_.home();
}

// The same exit as OnHome(), under a second registered name.
void UIManager::OnGPHome() {
    pauseMenu_.home();
}

// --- driving controls and tutorial: the control acts, then the tutorial hears of it ---

void UIManager::OnRacePressed() {
    controls_.racePressed();
}

void UIManager::OnRaceReleased() {
    controls_.raceReleased();
    tutorial_.raceReleased();
}

void UIManager::OnBrakePressed() {
    controls_.brakePressed();
}

void UIManager::OnBrakeReleased() {
    controls_.brakeReleased();
}

void UIManager::OnClutchClicked() {
    // A click carries no separate press and release, so the returned state picks which one the
    // tutorial hears: true for pressed, false for released.
    if (controls_.clickClutch())
        tutorial_.clutchPressed();
    else
        tutorial_.clutchReleased();
}

void UIManager::OnGearPressed(dd::GameObject* button) {
    // The tutorial hears of the gear only when chooseGear() reports success; after a refused
    // choice its gear hint stays.
    if (controls_.chooseGear(button))
        tutorial_.gearChosen();
}

void UIManager::OnGearUp() {
    // The argument is a direction, not an amount to add: from neutral (-1) a step up leads to 1,
    // since 0 is reverse.
    if (controls_.stepGear(+1))
        tutorial_.gearChosen();
}

void UIManager::OnGearDown() {
    // From neutral a step down leads to reverse, so the gear number rises from -1 to 0 there.
    if (controls_.stepGear(-1))
        tutorial_.gearChosen();
}

void UIManager::OnRightIndicatorClicked() {
    indicators_.click(Indicators::Side::Right);
}

void UIManager::OnLeftIndicatorClicked() {
    indicators_.click(Indicators::Side::Left);
}

void UIManager::WaitForTurn() {
    // A true result means the time allowed by turnTimer has run out. At one call a second the
    // default of 15 gives the driver about 15 seconds.
    if (indicators_.countDown())
        indicatorLeftOnTooLong();
}

void UIManager::indicatorLeftOnTooLong() {
    // A warning in free mode; in a career level, the end of it.
    if (core::scene::freeMode(engine())) {
        dd::log::info("Violation2 is occured");
        // The warning goes up at once and the routine takes it down two seconds later, while play
        // goes on.
        warnings_.indicatorLeftOn(true);
        startRoutine(waitAndSetActiveFalse(2));
    } else {
        // No banner is put up here; the level runs three more seconds and then ends with
        // Violation2.
        startRoutine(aftertime(3));
    }
}

void UIManager::IndicatorAnimation() {
    indicators_.blink();
}

void UIManager::OnCamera() {
    controls_.camera();
    // The button works the camera at any time, but the tutorial takes the press only while its
    // camera highlight is up.
    tutorial_.cameraPressed();
}

void UIManager::OnObjectiveOK() {
    dialogs_.objectiveOk();
    // Closing the objective is what starts the tutorial. The clutch hint opens from this call, so
    // the objective dialog is dealt with first.
    tutorial_.objectiveClosed();
}

void UIManager::OnHintOK() {
    dialogs_.hintOk();
    // Also called from update(), so the indicator highlight goes whichever way the hint is closed.
    tutorial_.hintClosed();
}

// Binds names to members so that scenes, buttons and other components can reach them; a string
// changed here no longer matches those that use it. Plain methods are bound with op, coroutines
// with routine, and the shared input with staticField.
static const dd::Register<UIManager> registerUIManager("UIManager", [](auto& t) {
    t.field("clutch", &UIManager::clutch);
    t.field("rightIndicator", &UIManager::rightIndicator);
    t.field("leftIndicator", &UIManager::leftIndicator);
    t.field("turnTimer", &UIManager::turnTimer);
    t.field("pauseDialog", &UIManager::pauseDialog);
    t.field("hintDialog", &UIManager::hintDialog);
    t.field("objectiveDialog", &UIManager::objectiveDialog);
    t.field("isTutorialComplete", &UIManager::isTutorialComplete);
    t.field("lives", &UIManager::lives);
    t.field("VehiclesMainCamera", &UIManager::VehiclesMainCamera);
    t.field("backViewMirrors", &UIManager::backViewMirrors);
    t.field("SwitchCameraForReverse", &UIManager::SwitchCameraForReverse);
    t.field("TrafficSignalViolation", &UIManager::TrafficSignalViolation);
    t.field("TurnWithouIndicator", &UIManager::TurnWithouIndicator);
    t.field("IndicatorNotSwitchedOff", &UIManager::IndicatorNotSwitchedOff);
    t.field("CollideWithObject", &UIManager::CollideWithObject);
    t.field("audioSource", &UIManager::audioSource);
    t.field("BrakeSound", &UIManager::BrakeSound);
    t.field("CollisionSound", &UIManager::CollisionSound);
    t.field("rewardedVideoDialog", &UIManager::rewardedVideoDialog);
    t.field("leftLight", &UIManager::leftLight);
    t.field("rightLight", &UIManager::rightLight);
    // As the statics are references, the addresses taken here are those of the shared flags' own
    // fields.
    t.staticField("race", &UIManager::race);
    t.staticField("brake", &UIManager::brake);
    t.staticField("gear", &UIManager::gear);
    t.staticField("turn", &UIManager::turn);
    t.staticField("cameraPressed", &UIManager::cameraPressed);
    t.staticField("rewardedVideoLoaded", &UIManager::rewardedVideoLoaded);
    // A static operation: the builder binds members only, so it is added to the type directly.
    dd::typeOf<UIManager>().ops.push_back(
        dd::OpInfo{"ResetStaticVariables",
                   [](dd::Component&, const dd::OpArg&) { UIManager::ResetStaticVariables(); }});
    // HUD and dialogs
    t.op("ShowObjective", &UIManager::ShowObjective);
    t.op("ShowHint", &UIManager::ShowHint);
    t.op("updateLives", &UIManager::updateLives);
    t.op("showBackViewMirror", &UIManager::showBackViewMirror);
    t.op("OnRewardedVideoLoad", &UIManager::OnRewardedVideoLoad);
    t.op("onVideoWatch", &UIManager::onVideoWatch);
    t.op("RewardedVideoCompleted", &UIManager::RewardedVideoCompleted);
    t.op("OnCrossVide", &UIManager::OnCrossVide);
    t.op("OnVideoFailed", &UIManager::OnVideoFailed);
    t.op("OnVideoFailedToShow", &UIManager::OnVideoFailedToShow);
    // Bound as routines because they return a dd::Routine that waits before it acts.
    t.routine("aftertime", &UIManager::aftertime);
    t.routine("waitAndSetActiveFalse", &UIManager::waitAndSetActiveFalse);
    // pause menu and exits
    t.op("OnPause", &UIManager::OnPause);
    t.op("OnResume", &UIManager::OnResume);
    t.op("OnRestart", &UIManager::OnRestart);
    t.op("OnHome", &UIManager::OnHome);
    t.op("OnGPHome", &UIManager::OnGPHome);
    // driving controls and tutorial
    t.op("OnRacePressed", &UIManager::OnRacePressed);
    t.op("OnRaceReleased", &UIManager::OnRaceReleased);
    t.op("OnBrakePressed", &UIManager::OnBrakePressed);
    t.op("OnBrakeReleased", &UIManager::OnBrakeReleased);
    t.op("OnClutchClicked", &UIManager::OnClutchClicked);
    t.op("OnGearPressed", &UIManager::OnGearPressed);
    t.op("OnGearUp", &UIManager::OnGearUp);
    t.op("OnGearDown", &UIManager::OnGearDown);
    t.op("OnRightIndicatorClicked", &UIManager::OnRightIndicatorClicked);
    t.op("OnLeftIndicatorClicked", &UIManager::OnLeftIndicatorClicked);
    t.op("OnCamera", &UIManager::OnCamera);
    t.op("OnObjectiveOK", &UIManager::OnObjectiveOK);
    t.op("OnHintOK", &UIManager::OnHintOK);
    // This and the next are not button handlers but the repeating calls that run while an
    // indicator is on.
    t.op("WaitForTurn", &UIManager::WaitForTurn);
    t.op("IndicatorAnimation", &UIManager::IndicatorAnimation);
});

}  // namespace dd::gameplay
