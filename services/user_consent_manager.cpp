/*
 * Settles the user's consent, then moves on to the next scene after a fixed wait. A stored answer
 * comes in through start() and a new one through answer(); both pass through useConsent(), which
 * initialises the ads, before LoadNextScene(). That stamps loadingSince, which the splash progress
 * bar reads, and starts the routine that does the waiting.
 */
#include "services/user_consent_manager.h"

#include "core/preference_keys.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ad_requests.h"

namespace dd::services {

namespace {

void setActive(const dd::ObjectRef& ref, bool active) {
    if (dd::GameObject* o = ref.get())
        o->setActive(active);
}

}  // namespace

void UserConsentManager::start() {
    if (engine().scenes().activeIndex() != 0) {
        setActive(Background, false);
        setActive(PrivacyButton, true);
        return;
    }
    dd::PreferenceStore& prefs = engine().prefs();
    // TermsShown, not userConsent, tells whether there is an answer: a stored consent of 0 is a
    // real No and must not bring the panel back.
    if (prefs.getInt(core::PrefKeys::TermsShown) == 0) {
        setActive(TermsPanel, true);
        return;  // the answer comes from the panel's buttons
    }
    useConsent(prefs.getInt(core::PrefKeys::userConsent) != 0);
    LoadNextScene();
}

void UserConsentManager::useConsent(bool consent) {
    userConsent = consent;
    dd::log::info(std::string("***** Setting User Consent For Tardune: ") +
                  (consent ? "True" : "False") + " *****");
    ads::initialize(engine(), consent);
}

void UserConsentManager::answer(bool yes) {
    dd::PreferenceStore& prefs = engine().prefs();
    prefs.setInt(core::PrefKeys::userConsent, yes ? 1 : 0);
    prefs.setInt(core::PrefKeys::TermsShown, 1);
    useConsent(yes);
    setActive(TermsPanel, false);
    // Past the first scene an answer only updates the stored consent and the ads; without this
    // check it would also move the player on a scene.
    if (engine().scenes().activeIndex() == 0)
        LoadNextScene();
}

void UserConsentManager::OnClickYes() {
    answer(true);
}

void UserConsentManager::OnClickNo() {
    answer(false);
}

void UserConsentManager::LoadNextScene() {
    loadingSince = engine().clock().time;
    startRoutine(loadNextSceneAfterDelay());
}

dd::Routine UserConsentManager::loadNextSceneAfterDelay() {
    co_await dd::wait(kAppOpenDelay);
    if (ads::managerExists(engine()))
        ads::showAppOpen(engine());
    co_await dd::wait(kSceneDelay);
    // The active index is read after both waits, so the step is taken from the scene active by
    // then: 0 leads to 1.
    engine().scenes().load(engine().scenes().activeIndex() + 1);
}

static const dd::Register<UserConsentManager> registerUserConsentManager(
    "UserConsentManager", [](auto& t) {
        t.field("TermsPanel", &UserConsentManager::TermsPanel);
        t.field("PrivacyButton", &UserConsentManager::PrivacyButton);
        t.field("Background", &UserConsentManager::Background);
        t.field("userConsent", &UserConsentManager::userConsent);
        t.field("loadingSince", &UserConsentManager::loadingSince);
        t.op("OnClickYes", &UserConsentManager::OnClickYes);
        t.op("OnClickNo", &UserConsentManager::OnClickNo);
        t.op("LoadNextScene", &UserConsentManager::LoadNextScene);
    });

}  // namespace dd::services
