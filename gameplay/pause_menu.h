#pragma once
// The pause dialog and the ways out of a level. Pausing holds the game and silences it; every
// way out hides the rectangle banner the dialog's placements may show and puts time and sound
// back to normal. A scene load takes effect at the end of the frame, so the restored values
// hold in the scene that loads.
#include "platform/object/handle.h"

namespace dd {
class Behaviour;
}

namespace dd::gameplay {

class PauseMenu {
  public:
    /// `owner` is the HUD (its engine's time, sound and scenes); `dialog` its pauseDialog.
    PauseMenu(const dd::Behaviour& owner, const dd::ObjectRef& dialog)
        : owner_(owner), dialog_(dialog) {}

    void pause();
    /// The app lost focus: a level in play pauses as the pause button does; a game already
    /// held (the pause or the second-chance dialog) stays as it is. Regaining focus changes
    /// nothing.
    void appPaused(bool paused);
    void resume();
    /// The level again from its start, loaded afresh.
    void restart();
    /// The main menu.
    void home();

  private:
    void restoreTimeAndSound();
    const dd::Behaviour& owner_;
    const dd::ObjectRef& dialog_;
};

}  // namespace dd::gameplay
