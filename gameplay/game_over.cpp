/*
 * Settles the result of a career level once, as the screen starts. GameStatus matches the stored
 * result code and takes either the completion path, which updates the saved progress and may open
 * the rating prompt, or showFailure, which leaves the progress alone. The button handlers then
 * work through the same preference store: they change LevelID or RateUs where needed and load a
 * scene or close the prompt. The gameplay scene learns its level from those preferences, so they
 * must be written before it is loaded.
 */
#include "gameplay/game_over.h"

#include "core/game_configurations.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"
#include "services/ads/ad_requests.h"
#include "services/fb_analytics.h"

namespace dd::gameplay {

namespace {

// Builds names such as "Level_3_Completed". LevelID is read at the time of the call, so the event
// has to be logged before OnNext raises it.
void logEvent(dd::Engine& engine, const std::string& suffix) {
    const std::string name = "Level_" +
                             std::to_string(core::scene::prefInt(engine, core::PrefKeys::LevelID)) +
                             "_" + suffix;
    if (services::FbAnalytics* analytics = services::FbAnalytics::ins(engine))
        analytics->LogEvent(name);
}

}  // namespace

void GameOver::start() {
    GameStatus();
    // With 0 stored, GamePlay::GetSelectedVehicle reads CarID, the career's vehicle, instead of
    // FreeModeCarID when a level is loaded from here.
    core::scene::prefs(engine()).setInt(core::PrefKeys::FreeMode, 0);
}

// A stored string that matches none of the codes below opens no dialog, logs no event and changes
// no progress. The code is not cleared here, so a second call would handle the same result again
// and raise CallRU once more.
void GameOver::GameStatus() {
    dd::PreferenceStore& prefs = core::scene::prefs(engine());
    const std::string stored = prefs.getString(core::PrefKeys::GameOver);
    dd::log::info(stored);
    const std::string_view code = core::ResultCodes::match(stored);
    if (code == core::ResultCodes::LevelComplete) {
        const int level = prefs.getInt(core::PrefKeys::LevelID);
        // Only finishing the highest unlocked level unlocks the next one.
        if (level == prefs.getInt(core::PrefKeys::UnlockedLevel))
            prefs.setInt(core::PrefKeys::UnlockedLevel,
                         prefs.getInt(core::PrefKeys::UnlockedLevel) + 1);
        logEvent(engine(), "Completed");
        services::ads::showInterstitial(engine());
        core::scene::setActive(levelCompleteDialogue, true);
        play(levelComplete);
        // OnNext adds 1 to LevelID without an upper bound, so hiding its button is what stops the
        // player from stepping past the last level.
        if (level == core::GameConfigurations::TotalLevels)
            core::scene::setActive(NextButton, false);
        prefs.setInt(core::PrefKeys::CallRU, prefs.getInt(core::PrefKeys::CallRU) + 1);
        // The test is for exactly 3. CallRateUs resets the counter when it opens the prompt, so a
        // player who has not reviewed is asked after every third completion. Once RateUs is set
        // the counter is no longer reset and runs on past 3.
        if (prefs.getInt(core::PrefKeys::CallRU) == 3)
            CallRateUs();
    } else if (code == core::ResultCodes::TimesUp) {
        // Running out of time is the one failure shown without the levelFail clip.
        showFailure(TimesUpDialogue, false);
    } else if (code == core::ResultCodes::Crashed) {
        showFailure(levelFailDialogue, true);
    } else if (code == core::ResultCodes::TrafficSignalViolation) {
        showFailure(TrafficSignalViolation, true);
    } else if (code == core::ResultCodes::Violation1) {
        showFailure(Violation1TurnwithouIndicator, true);
    } else if (code == core::ResultCodes::Violation2) {
        showFailure(Violation2IndicatorNotSwitchedOff, true);
    }
}

void GameOver::showFailure(const dd::ObjectRef& dialog, bool withSound) {
    services::ads::showInterstitial(engine());
    core::scene::setActive(dialog, true);
    if (withSound)
        play(levelFail);
    logEvent(engine(), "Failed");
}

void GameOver::play(const std::string& clip) {
    // A missing audio source or an unset clip name simply means no sound; the dialog does not
    // depend on it.
    if (dd::AudioSource* source = audioSource.get(); source && !clip.empty())
        source->PlayOneShotByName(clip);
}

void GameOver::CallRateUs() {
    if (core::scene::prefInt(engine(), core::PrefKeys::RateUs) != 0)
        return;
    core::scene::setActive(rateUsDialog, true);
    core::scene::prefs(engine()).setInt(core::PrefKeys::CallRU, 0);
}

// The target is relative to the active scene, so reordering the scenes in the build changes what
// both replay buttons and the next button load.
void GameOver::loadGameplay() {
    // The career gameplay scene sits just before this one in the build order.
    engine().scenes().load(engine().scenes().activeIndex() - 1);
}

void GameOver::OnLevelCompleteHome() {
    engine().scenes().load("MainMenu");
}

void GameOver::OnLevelFailHome() {
    engine().scenes().load("MainMenu");
}

void GameOver::OnLevelCompleteRestart() {
    loadGameplay();
}

void GameOver::OnLevelFailRestart() {
    loadGameplay();
}

void GameOver::OnNext() {
    core::scene::prefs(engine()).setInt(
        core::PrefKeys::LevelID, core::scene::prefInt(engine(), core::PrefKeys::LevelID) + 1);
    loadGameplay();
}

void GameOver::OnReview() {
    core::scene::prefs(engine()).setInt(core::PrefKeys::RateUs, 1);
    core::scene::setActive(rateUsDialog, false);
}

// RateUs stays 0 here and in OnCross, so closing the prompt only postpones it: the counter was
// reset when it opened, and three more completions bring it back.
void GameOver::OnFeedback() {
    core::scene::setActive(rateUsDialog, false);
}

void GameOver::OnCross() {
    core::scene::setActive(rateUsDialog, false);
}

// Members are registered under plain strings, so renaming one in C++ does not change the name it
// is registered by.
static const dd::Register<GameOver> registerGameOver("GameOver", [](auto& t) {
    t.field("rateUsDialog", &GameOver::rateUsDialog);
    t.field("levelCompleteDialogue", &GameOver::levelCompleteDialogue);
    t.field("levelFailDialogue", &GameOver::levelFailDialogue);
    t.field("TimesUpDialogue", &GameOver::TimesUpDialogue);
    t.field("TrafficSignalViolation", &GameOver::TrafficSignalViolation);
    t.field("Violation1TurnwithouIndicator", &GameOver::Violation1TurnwithouIndicator);
    t.field("Violation2IndicatorNotSwitchedOff", &GameOver::Violation2IndicatorNotSwitchedOff);
    t.field("NextButton", &GameOver::NextButton);
    t.field("levelComplete", &GameOver::levelComplete);
    t.field("levelFail", &GameOver::levelFail);
    t.field("audioSource", &GameOver::audioSource);
    t.op("GameStatus", &GameOver::GameStatus);
    t.op("CallRateUs", &GameOver::CallRateUs);
    t.op("OnLevelCompleteHome", &GameOver::OnLevelCompleteHome);
    t.op("OnLevelFailHome", &GameOver::OnLevelFailHome);
    t.op("OnLevelCompleteRestart", &GameOver::OnLevelCompleteRestart);
    t.op("OnLevelFailRestart", &GameOver::OnLevelFailRestart);
    t.op("OnNext", &GameOver::OnNext);
    t.op("OnReview", &GameOver::OnReview);
    t.op("OnFeedback", &GameOver::OnFeedback);
    t.op("OnCross", &GameOver::OnCross);
});

}  // namespace dd::gameplay
