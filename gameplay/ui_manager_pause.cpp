// The pause dialog and the ways out of a level. Every exit hides the rectangle banner the
// dialog's placements may show and puts time and sound back to normal; a scene load takes
// effect at the end of the frame, so the restored values hold in the scene that loads.
#include "core/scene_helpers.h"
#include "gameplay/ui_manager.h"
#include "platform/frame/engine.h"

using scene::hideRectBanner;

void UIManager::restoreTimeAndSound() {
    engine().setTimeScale(1.0);
    engine().setVolume(1.0);
}

void UIManager::OnPause() {
    scene::setActive(pauseDialog, true);
    engine().setTimeScale(0.0);
    engine().setVolume(0.0);
}

void UIManager::onApplicationPause(bool paused) {
    // Time scale 0 is a game already held: the pause dialog or the second-chance dialog.
    if (paused && engine().clock().timeScale > 0.0)
        OnPause();
}

void UIManager::OnResume() {
    hideRectBanner(engine());
    scene::setActive(pauseDialog, false);
    restoreTimeAndSound();
}

void UIManager::OnRestart() {
    scene::restartLevel(engine());
}

void UIManager::OnHome() {
    hideRectBanner(engine());
    engine().scenes().load("MainMenu");
    restoreTimeAndSound();
}

void UIManager::OnGPHome() {
    OnHome();
}
