#include "gameplay/pause_menu.h"

#include "core/scene_helpers.h"
#include "platform/frame/engine.h"
#include "platform/object/component.h"

void PauseMenu::restoreTimeAndSound() {
    owner_.engine().setTimeScale(1.0);
    owner_.engine().setVolume(1.0);
}

void PauseMenu::pause() {
    scene::setActive(dialog_, true);
    owner_.engine().setTimeScale(0.0);
    owner_.engine().setVolume(0.0);
}

void PauseMenu::appPaused(bool paused) {
    if (paused && owner_.engine().clock().timeScale > 0.0)
        pause();
}

void PauseMenu::resume() {
    scene::hideRectBanner(owner_.engine());
    scene::setActive(dialog_, false);
    restoreTimeAndSound();
}

void PauseMenu::restart() {
    scene::restartLevel(owner_.engine());
}

void PauseMenu::home() {
    scene::hideRectBanner(owner_.engine());
    owner_.engine().scenes().load("MainMenu");
    restoreTimeAndSound();
}
