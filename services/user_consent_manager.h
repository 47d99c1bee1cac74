#pragma once
// The splash and consent screen of the first scene: the terms panel on the very first run,
// the stored answer on later runs; either way the ads are initialised, the app-open ad is
// asked for 15 s later and the next scene loads 3 s after that. In later scenes the same
// component only shows a privacy button, and an answer given there is stored again.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::services {

class UserConsentManager : public dd::Behaviour {
  public:
    dd::ObjectRef TermsPanel;
    dd::ObjectRef PrivacyButton;
    dd::ObjectRef Background;
    bool userConsent = false;

    void start() override;

    /// Game time at which the timed move to the next scene began; negative until then.
    double loadingSince = -1.0;
    /// Seconds from the start of the timed move to the next scene.
    static constexpr double kAppOpenDelay = 15.0, kSceneDelay = 3.0;

    void OnClickYes();
    void OnClickNo();
    /// Starts the timed move to the next scene.
    void LoadNextScene();

  private:
    void answer(bool yes);
    void useConsent(bool consent);
    dd::Routine loadNextSceneAfterDelay();
};

}  // namespace dd::services
