/*
 * Holds and silences the game behind the pause dialog, and undoes that on resuming or leaving for
 * the main menu.
 */
#include "gameplay/pause_menu.h"

#include "core/scene_helpers.h"
#include "platform/frame/engine.h"
#include "platform/object/component.h"

namespace dd::gameplay {

void PauseMenu::restoreTimeAndSound() {
    // Sets fixed normal values instead of remembering earlier ones, so repeated calls do no harm.
    owner_.engine().setTimeScale(1.0);
    owner_.engine().setVolume(1.0);
}

void PauseMenu::pause() {
    core::scene::setActive(dialog_, true);
    owner_.engine().setTimeScale(0.0);
    owner_.engine().setVolume(0.0);
}

void PauseMenu::appPaused(bool paused) {
    // A time scale of 0 means something already holds the game, so the pause dialog isn't opened
    // on top.
    if (paused && owner_.engine().clock().timeScale > 0.0)
        pause();
}

void PauseMenu::resume() {
    core::scene::hideRectBanner(owner_.engine());
    core::scene::setActive(dialog_, false);
    restoreTimeAndSound();
}

void PauseMenu::restart() {
    core::scene::restartLevel(owner_.engine());
}

void PauseMenu::home() {
    core::scene::hideRectBanner(owner_.engine());
    owner_.engine().scenes().load("MainMenu");
    restoreTimeAndSound();
}

}  // namespace dd::gameplay
