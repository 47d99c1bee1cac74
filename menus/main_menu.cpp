#include "menus/main_menu.h"

#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ad_requests.h"

void MainMenu::start() {
    scene::setActive(exitDialog, false);
    scene::setActive(loadingImage, false);
    scene::setActive(SceneModeSelection, false);
    scene::setActive(loading1, false);
    invoke("Banner", 0.0);
}

void MainMenu::update() {
    // The back key closes the mode choice and nothing else here.
    dd::GameObject* modes = SceneModeSelection.get();
    if (engine().input().keyUp(dd::Key::Escape) && modes && modes->activeSelf())
        modes->setActive(false);
}

void MainMenu::Banner() {
    dd::log::error("bannerrr");
    ads::showTopBanner(engine());
}

void MainMenu::OnPlayClicked() {
    scene::setActive(loading1, true);
    ads::showInterstitial(engine());
    startRoutine(Loading1_Delay());
}

dd::Routine MainMenu::Loading1_Delay() {
    co_await dd::wait(2.0);
    scene::setActive(loading1, false);
    scene::setActive(SceneModeSelection, true);
}

void MainMenu::CareerModeClicked() {
    scene::setActive(loadingImage, true);
    engine().scenes().load("LevelSelection");
}

void MainMenu::OnFreeModeClicked() {
    scene::setActive(loadingImage, true);
    engine().scenes().load("CarSelection");
}

void MainMenu::onCrossButtonClicked() {
    scene::setActive(SceneModeSelection, false);
}

void MainMenu::OnExitClicked() {
    scene::setActive(exitDialog, true);
    ads::showInterstitial(engine());
}

void MainMenu::OnYes() {
    engine().quit();
}

void MainMenu::OnNo() {
    scene::setActive(exitDialog, false);
}

void MainMenu::OnMoreApps() {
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
