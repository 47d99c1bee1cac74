#pragma once
// The main menu: Play opens the mode choice (career or free mode) behind a short loading
// overlay; Exit asks before quitting; two links lead to the maker's other apps and to the
// privacy policy.
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class MainMenu : public dd::Behaviour {
  public:
    dd::ObjectRef exitDialog;
    dd::ObjectRef loadingImage;
    dd::ObjectRef SceneModeSelection;
    dd::ObjectRef loading1;
    /// The addresses of the two links (settings of the scene, with these defaults).
    std::string moreAppsUrl = "https://depotdrive.example.com/more-games";
    std::string privacyPolicyUrl = "https://depotdrive.example.com/privacy";

    void start() override;
    void update() override;

    /// Asks the ad manager for the top banner.
    void Banner();
    void OnPlayClicked();
    void CareerModeClicked();
    void OnFreeModeClicked();
    void onCrossButtonClicked();
    void OnExitClicked();
    void OnYes();
    void OnNo();
    void OnMoreApps();
    void PrivacyPolicy();
    /// Shows the mode choice 2 s of game time after Play.
    dd::Routine Loading1_Delay();
};

}  // namespace dd::menus
