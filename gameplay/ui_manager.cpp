#include "gameplay/ui_manager.h"

#include "platform/type_registry.h"

float UIManager::race = 0.0f;
bool UIManager::brake = false;
int UIManager::gear = -1;
std::string UIManager::turn = "Straight";
bool UIManager::cameraPressed = false;
bool UIManager::rewardedVideoLoaded = false;

void UIManager::ResetStaticVariables() {
    race = 0.0f;
    brake = false;
    gear = -1;
    turn = "Straight";
    cameraPressed = false;
}

static const dd::Register<UIManager> registerUIManager("UIManager", [](auto& t) {
    t.staticField("race", &UIManager::race);
    t.staticField("brake", &UIManager::brake);
    t.staticField("gear", &UIManager::gear);
    t.staticField("turn", &UIManager::turn);
    t.staticField("cameraPressed", &UIManager::cameraPressed);
    t.staticField("rewardedVideoLoaded", &UIManager::rewardedVideoLoaded);
});
