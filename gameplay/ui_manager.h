#pragma once
// The gameplay HUD controller on "_Manager". It keeps the HUD's scene fields and the names
// scenes, buttons and other components call, and hands each concern to its own class:
//   the objective and hint dialogs       gameplay/hud_dialogs.h
//   warning banners and life icons       gameplay/hud_warnings.h
//   the second chance after a red light  gameplay/second_chance.h
//   the driving controls                 gameplay/driving_controls.h
//   the turn indicators                  gameplay/indicators.h
//   the tutorial                         gameplay/tutorial.h
//   the pause menu and level exits       gameplay/pause_menu.h
// Its statics are the fields of the driver's input (core/driver_input.h), the record its
// controls write for the vehicle, the chase camera and the rule zones; it lives for the whole
// run of the app and is reset to neutral when a gameplay scene starts.
#include <string>
#include <vector>

#include "core/driver_input.h"
#include "core/shared_flags.h"
#include "gameplay/driving_controls.h"
#include "gameplay/hud_dialogs.h"
#include "gameplay/hud_warnings.h"
#include "gameplay/indicators.h"
#include "gameplay/pause_menu.h"
#include "gameplay/second_chance.h"
#include "gameplay/tutorial.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class AudioSource;
class GameObject;
}  // namespace dd

namespace dd::gameplay {

class UIManager : public dd::Behaviour {
  public:
    // The driver's input and the second-chance flag, kept in the run's shared flags.
    static float& race;                ///< accelerator: 1 forward, -1 in reverse, 0 released
    static bool& brake;                ///< brake button held
    static int& gear;                  ///< -1 neutral, 0 reverse, 1..6 forward
    static std::string& turn;          ///< "Left", "Right" or "Straight" (indicators off)
    static bool& cameraPressed;        ///< camera button pressed, not yet taken by the camera
    static bool& rewardedVideoLoaded;  ///< a rewarded video can offer a second chance

    /// Neutral input: race 0, brake off, gear -1, turn "Straight", no camera request.
    /// rewardedVideoLoaded is left alone.
    static void ResetStaticVariables();
    /// The driver's input these controls write.
    const core::DriverInput& input() const { return core::driverInput(); }

    // --- fields (scene data) ---
    bool clutch = false;
    bool rightIndicator = false;
    bool leftIndicator = false;
    float turnTimer = 15.0f;  ///< seconds before an indicator left on is a violation
    dd::ObjectRef pauseDialog;
    dd::ObjectRef hintDialog;       ///< first child holds the hint text
    dd::ObjectRef objectiveDialog;  ///< first child of its first child holds the objective text
    bool isTutorialComplete = false;
    std::vector<dd::ObjectRef> lives;  ///< life icons; their count is a career level's lives
    std::vector<dd::ObjectRef> VehiclesMainCamera;      ///< camera object per vehicle index
    std::vector<dd::ObjectRef> backViewMirrors;         ///< mirror object per vehicle index
    std::vector<dd::ObjectRef> SwitchCameraForReverse;  ///< reverse camera per vehicle index
    dd::ObjectRef TrafficSignalViolation;
    dd::ObjectRef TurnWithouIndicator;
    dd::ObjectRef IndicatorNotSwitchedOff;
    dd::ObjectRef CollideWithObject;
    dd::ComponentRef<dd::AudioSource> audioSource;  ///< plays BrakeSound
    std::string BrakeSound;                         ///< clip resource path, "Sounds/Brake"
    std::string CollisionSound;  ///< played with the collision warning, "Sounds/Crash"
    dd::ObjectRef rewardedVideoDialog;
    dd::ObjectRef leftLight;
    dd::ObjectRef rightLight;

    void start() override;
    void update() override;
    /// The app lost focus (the player switched away): a level in play opens the pause dialog,
    /// as the pause button does, so its clock stands still. Regaining focus leaves it paused.
    void onApplicationPause(bool paused) override;

    // --- HUD and dialogs ---
    /// Puts the objective of a career level into the objective dialog.
    void ShowObjective(int levelID);
    /// Opens the hint dialog with this text.
    void ShowHint(const std::string& hintText);
    /// Hides the life icon at index `lives` (the number of lives left).
    void updateLives(int lives);
    /// What the driver feels of a hit that cost a life: the collision sound and a short shake
    /// of the view (the warning itself is the gameplay controller's).
    void collisionFeedback();
    void showBackViewMirror(bool enable);
    void OnRewardedVideoLoad();
    void onVideoWatch();
    void RewardedVideoCompleted();
    void OnCrossVide();
    void OnVideoFailed();
    void OnVideoFailedToShow();
    /// Ends a career level with "Violation2" `t` seconds of game time later.
    dd::Routine aftertime(float t);
    /// Hides the indicator-left-on warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);

    // --- pause menu and exits ---
    void OnPause();
    void OnResume();
    void OnRestart();
    void OnHome();
    void OnGPHome();

    // --- driving controls and tutorial ---
    void OnRacePressed();
    void OnRaceReleased();
    void OnBrakePressed();
    void OnBrakeReleased();
    void OnClutchClicked();
    void OnGearPressed(dd::GameObject* button);
    /// The next gear up (neutral and reverse to 1, 1 to 2 ...) as its gear button would choose
    /// it: the controller's and the keyboard's sequential shift, the clutch rule included.
    void OnGearUp();
    /// The next gear down (6 to 5 ... 1 to reverse, neutral to reverse).
    void OnGearDown();
    void OnRightIndicatorClicked();
    void OnLeftIndicatorClicked();
    void OnCamera();
    void OnObjectiveOK();
    void OnHintOK();
    /// Scheduled every second while an indicator is on: counts turnTimer down.
    void WaitForTurn();
    /// Scheduled every half second while an indicator is on: blinks the HUD lights.
    void IndicatorAnimation();

  private:
    void indicatorLeftOnTooLong();

    // The concerns, over the fields above (declared after them).
    HudDialogs dialogs_{*this, hintDialog, objectiveDialog};
    HudWarnings warnings_{*this,
                          {lives, TrafficSignalViolation, TurnWithouIndicator,
                           IndicatorNotSwitchedOff, CollideWithObject, audioSource,
                           CollisionSound}};
    SecondChance secondChance_{*this, rewardedVideoLoaded, core::sharedFlags.violationPending,
                               rewardedVideoDialog};
    DrivingControls controls_{
        *this,
        core::driverInput(),
        dialogs_,
        {clutch, backViewMirrors, SwitchCameraForReverse, audioSource, BrakeSound}};
    Indicators indicators_{*this,
                           core::driverInput(),
                           {leftIndicator, rightIndicator, turnTimer, leftLight, rightLight}};
    Tutorial tutorial_{*this, isTutorialComplete, dialogs_};
    PauseMenu pauseMenu_{*this, pauseDialog};
};

/// The HUD controller in play: the UIManager on the engine's "_Manager" or its nearest
/// ancestor with one.
UIManager* findHud(dd::Engine& engine);

}  // namespace dd::gameplay
