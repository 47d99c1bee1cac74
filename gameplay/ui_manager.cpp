#include "gameplay/ui_manager.h"

#include <array>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "core/shared_flags.h"
#include "gameplay/vehicle_link.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_camera.h"

float& UIManager::race = sharedFlags.input.race;
bool& UIManager::brake = sharedFlags.input.brake;
int& UIManager::gear = sharedFlags.input.gear;
std::string& UIManager::turn = sharedFlags.input.turn;
bool& UIManager::cameraPressed = sharedFlags.input.cameraPressed;
bool& UIManager::rewardedVideoLoaded = sharedFlags.rewardedVideoLoaded;

namespace {

// The objective of each career level, by "LevelID" 1..10.
constexpr std::array<const char*, 10> kObjectives = {
    "REFUEL TRUCK FROM PETROL PUMP.",
    "DRIVE DUMPER TRUCK TO THE PARKING SPOT.",
    "DRIVE TRUCK LOADER TO THE PARKING SPOT WHILE FOLLOWING ALL TRAFFIC RULES.",
    "DRIVE CAR TRANSPORTER TO THE PARKING SPOT.",
    "DRIVE FUEL TRUCK TO THE PETROL PUMP PARKING SPOT.",
    "DRIVE LOADER TRUCK TO THE  OFFICE BUILDING SPOT.",
    "DRIVE TRUCK TO REFUEL STATION, THEN DRIVE DUMPER TRUCK TO THE RIGHT PARKING SPOT.",
    "DRIVE TRUCK LOADER TO TYRE SHOP, THEN DRIVE CAR TRANSPORTER TO SHOW ROOM SPOT.",
    "DRIVE TRUCK TO DUMPING SPOT, THEN DRIVE CAR TRANSPORTER TO PARKING SPOT.",
    "DRIVE TRUCK TO REFUEL STATION, THEN PARK TRUCK LOADER AT PARKING SPOT."};

constexpr const char* kFreeModeObjective = "DRIVE TRUCK BY FOLLOWING ALL TRAFFIC RULES.";

dd::Text* objectiveLabel(const dd::ObjectRef& dialog) {
    return scene::textOn(scene::child(scene::child(dialog.get(), 0), 0));
}

}  // namespace

UIManager* findHud(dd::Engine& engine) {
    const dd::GameObject* manager = scene::find(engine, "_Manager");
    return manager ? manager->getComponentInParent<UIManager>() : nullptr;
}

void UIManager::ResetStaticVariables() {
    sharedFlags.input = DriverInput{};
}

void UIManager::start() {
    rewardedVideoLoaded = false;
    if (scene::freeMode(engine())) {
        ResetStaticVariables();
        if (dd::Text* label = objectiveLabel(objectiveDialog))
            label->text = kFreeModeObjective;
        for (const dd::ObjectRef* banner : {&TrafficSignalViolation, &TurnWithouIndicator,
                                            &IndicatorNotSwitchedOff, &CollideWithObject})
            scene::setActive(*banner, false);
        return;
    }
    scene::prefs(engine()).setInt(PrefKeys::FreeMode, 0);
    ResetStaticVariables();
    ShowObjective(scene::prefInt(engine(), PrefKeys::LevelID));
}

void UIManager::update() {
    // A touch or a left click anywhere closes the hint. The window reports the mouse as
    // pointer 0 and each finger under its own id, so every pointer that goes down counts;
    // but not the press that opened the hint: the window presses the button and records its
    // pointer in the same poll, before this frame step.
    const bool openedNow = hintFrame_ == engine().clock().frameCount;
    for (const dd::PointerEvent& e : engine().input().pointerEvents()) {
        if (openedNow || e.phase != dd::PointerEvent::Phase::Down)
            continue;
        scene::setActive(hintDialog, false);
        scene::setActive(scene::child(scene::find(engine(), "IndicatorL"), 0), false);
        break;
    }
    // The second chance holds the game while it is offered, but not while the level is being
    // left: every way out (home, restart, R, the result scene) has set time and sound back to
    // normal for the scene that loads at the end of this frame.
    if (rewardedVideoLoaded && sharedFlags.violationPending && !engine().scenes().loadPending()) {
        scene::setActive(rewardedVideoDialog, true);
        engine().setTimeScale(0.0);
    }
}

void UIManager::ShowObjective(int levelID) {
    if (levelID < 1 || levelID > static_cast<int>(kObjectives.size()))
        return;  // the label keeps its authored text
    if (dd::Text* label = objectiveLabel(objectiveDialog))
        label->text = kObjectives[static_cast<std::size_t>(levelID - 1)];
}

void UIManager::ShowHint(const std::string& hintText) {
    hintFrame_ = engine().clock().frameCount;
    scene::setActive(hintDialog, true);
    if (dd::Text* label = scene::textOn(scene::child(hintDialog.get(), 0)))
        label->text = hintText;
    // The line under the text names the keys of a tutorial step; other hints have none.
    if (dd::Text* keys = scene::textOn(scene::child(hintDialog.get(), 1)))
        keys->text.clear();
}

void UIManager::updateLives(int livesLeft) {
    scene::setActive(scene::entry(lives, livesLeft), false);
}

void UIManager::collisionFeedback() {
    if (dd::AudioSource* source = audioSource.get(); source && !CollisionSound.empty())
        source->PlayOneShotByName(CollisionSound);
    if (VehicleCamera* camera = vehicle::mainCamera(engine()))
        camera->Shake(0.5f);
}

void UIManager::showBackViewMirror(bool /*enable*/) {}

void UIManager::OnRewardedVideoLoad() {
    dd::log::info("on loaded video method");
    rewardedVideoLoaded = true;
}

void UIManager::onVideoWatch() {
    scene::setActive(rewardedVideoDialog, false);
    rewardedVideoLoaded = false;
    engine().setTimeScale(1.0);
}

void UIManager::RewardedVideoCompleted() {
    engine().setTimeScale(1.0);
    scene::setActive(rewardedVideoDialog, false);
    rewardedVideoLoaded = false;
}

void UIManager::OnCrossVide() {
    scene::setActive(rewardedVideoDialog, false);
    // The offer is used up: without this the frame step would reopen the dialog and freeze the
    // time again before the result scene loads.
    rewardedVideoLoaded = false;
    engine().setTimeScale(1.0);
    scene::endLevel(engine(), ResultCodes::TrafficSignalViolation);
}

void UIManager::OnVideoFailed() {}

void UIManager::OnVideoFailedToShow() {}

dd::Routine UIManager::aftertime(float t) {
    co_await dd::wait(t);
    scene::prefs(engine()).setInt(PrefKeys::FreeMode, 0);
    scene::endLevel(engine(), ResultCodes::Violation2);
}

dd::Routine UIManager::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    scene::setActive(IndicatorNotSwitchedOff, false);
}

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
    t.op("WaitForTurn", &UIManager::WaitForTurn);
    t.op("IndicatorAnimation", &UIManager::IndicatorAnimation);
});
