/*
 * Drives the opening menu, from Play through a short loading pause to the choice between career
 * and free driving. Its panels are shown and hidden within the scene, while the two modes each
 * load a selection scene of their own.
 */
#include "menus/main_menu.h"

#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ad_requests.h"

namespace dd::menus {

// Hides all four panels, so the menu opens the same way whatever state they were saved in.
void MainMenu::start() {
    core::scene::setActive(exitDialog, false);
    core::scene::setActive(loadingImage, false);
    core::scene::setActive(SceneModeSelection, false);
    core::scene::setActive(loading1, false);
    // The method is given by name as text, so a rename has to change this string and the
    // registration below together.
    invoke("Banner", 0.0);
}

void MainMenu::update() {
    // The back key closes the mode choice and nothing else here.
    dd::GameObject* modes = SceneModeSelection.get();
    // Reacts when the key is released, and only if the panel is itself switched on.
    if (engine().input().keyUp(dd::Key::Escape) && modes && modes->activeSelf())
        modes->setActive(false);
}

void MainMenu::Banner() {
    dd::log::error("bannerrr");
    services::ads::showTopBanner(engine());
}

// The mode choice does not open here: the loading panel covers the menu until Loading1_Delay swaps
// the two.
void MainMenu::OnPlayClicked() {
    core::scene::setActive(loading1, true);
    services::ads::showInterstitial(engine());
    startRoutine(Loading1_Delay());
}

// After two seconds hides the loading panel and opens the mode choice, in the same step, so the
// bare menu does not show in between.
dd::Routine MainMenu::Loading1_Delay() {
    co_await dd::wait(2.0);
    core::scene::setActive(loading1, false);
    core::scene::setActive(SceneModeSelection, true);
}

// Stores no mode: the level screen sets the free mode preference to 0 when it starts, and the
// truck screen sets it to 1.
void MainMenu::CareerModeClicked() {
    core::scene::setActive(loadingImage, true);
    engine().scenes().load("LevelSelection");
}

void MainMenu::OnFreeModeClicked() {
    core::scene::setActive(loadingImage, true);
    engine().scenes().load("CarSelection");
}

void MainMenu::onCrossButtonClicked() {
    core::scene::setActive(SceneModeSelection, false);
}

// Just opens the question; the game ends in OnYes, and OnNo closes the dialog again.
void MainMenu::OnExitClicked() {
    core::scene::setActive(exitDialog, true);
    services::ads::showInterstitial(engine());
}

void MainMenu::OnYes() {
    engine().quit();
}

void MainMenu::OnNo() {
    core::scene::setActive(exitDialog, false);
}

void MainMenu::OnMoreApps() {
    // The address is a registered field, so it can be set as data without changing this code.
    engine().openUrl(moreAppsUrl);
}

void MainMenu::PrivacyPolicy() {
    engine().openUrl(privacyPolicyUrl);
}

static const dd::Register<MainMenu> registerMainMenu("MainMenu", [](auto& t) {
    t.field("exitDialog", &MainMenu::exitDialog);
    t.field("loadingImage", &MainMenu::loadingImage);
    t.field("SceneModeSelection", &MainMenu::SceneModeSelection);
    t.field("loading1", &MainMenu::loading1);
    t.field("moreAppsUrl", &MainMenu::moreAppsUrl);
    t.field("privacyPolicyUrl", &MainMenu::privacyPolicyUrl);
    t.op("Banner", &MainMenu::Banner);
    t.op("OnPlayClicked", &MainMenu::OnPlayClicked);
    t.op("CareerModeClicked", &MainMenu::CareerModeClicked);
    t.op("OnFreeModeClicked", &MainMenu::OnFreeModeClicked);
    t.op("onCrossButtonClicked", &MainMenu::onCrossButtonClicked);
    t.op("OnExitClicked", &MainMenu::OnExitClicked);
    t.op("OnYes", &MainMenu::OnYes);
    t.op("OnNo", &MainMenu::OnNo);
    t.op("OnMoreApps", &MainMenu::OnMoreApps);
    t.op("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    t.routine("Loading1_Delay", &MainMenu::Loading1_Delay);
});

}  // namespace dd::menus
