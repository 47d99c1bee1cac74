#pragma once
// The result screen (scene "GameOver"): reads how the last career level ended, saves the
// progress that follows (the unlocked level, the rating-prompt counter), logs the analytics
// event, asks for an interstitial and shows the result's dialog with its sound. Its buttons go
// home, replay the level, go on to the next one and answer the rating prompt.
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class AudioSource;
}

namespace dd::gameplay {

class GameOver : public dd::Behaviour {
  public:
    dd::ObjectRef rateUsDialog;
    dd::ObjectRef levelCompleteDialogue;
    dd::ObjectRef levelFailDialogue;  ///< "Crashed"
    dd::ObjectRef TimesUpDialogue;
    dd::ObjectRef TrafficSignalViolation;
    dd::ObjectRef Violation1TurnwithouIndicator;
    dd::ObjectRef Violation2IndicatorNotSwitchedOff;
    dd::ObjectRef NextButton;   ///< the level-complete dialog's next button
    std::string levelComplete;  ///< success clip
    std::string levelFail;      ///< failure clip
    dd::ComponentRef<dd::AudioSource> audioSource;

    void start() override;

    /// Evaluates the stored result code: progress, event, interstitial, dialog and sound.
    void GameStatus();
    /// Opens the rating prompt unless the player has chosen to review.
    void CallRateUs();

    void OnLevelCompleteHome();
    void OnLevelFailHome();
    void OnLevelCompleteRestart();
    void OnLevelFailRestart();
    /// Stores the next level and loads the gameplay scene.
    void OnNext();
    /// The player chose to review: never prompt again.
    void OnReview();
    void OnFeedback();
    void OnCross();

  private:
    void showFailure(const dd::ObjectRef& dialog, bool withSound);
    void play(const std::string& clip);
    void loadGameplay();
};

}  // namespace dd::gameplay
