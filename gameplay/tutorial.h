#pragma once
// The tutorial that walks career level 1 and free mode through the controls: objective, clutch,
// gear, camera, accelerator, indicators. Each step shows a hint with the keys and pad buttons
// that work the control, and lights the control's highlight; a step once left is never shown
// again. The controls tell it what the driver did; it changes nothing of the driving.
#include "gameplay/hud_dialogs.h"

namespace dd::gameplay {

class Tutorial {
  public:
    /// `owner` is the HUD (its engine's preferences and objects); `complete` is its
    /// isTutorialComplete; the hints go to `dialogs`.
    Tutorial(const dd::Behaviour& owner, bool& complete, HudDialogs& dialogs)
        : owner_(owner), complete_(complete), dialogs_(dialogs) {}

    /// Not yet complete, in career level 1 or in free mode.
    bool applies() const;

    // What the driver did, in the order the tutorial expects it.
    void objectiveClosed();
    void clutchPressed();
    void clutchReleased();
    void gearChosen();
    void cameraPressed();
    void raceReleased();
    /// The hint was closed (its OK or a touch): the indicator highlight goes with it.
    void hintClosed();

  private:
    enum class Step { Objective, Clutch, Gear, Camera, Race, Complete };
    /// Enters `step` if the tutorial has not reached it yet: its hint, with the keys and pad
    /// buttons of `control` under it, and that control's highlight.
    void enter(Step step, const char* text, const char* control);

    const dd::Behaviour& owner_;
    bool& complete_;
    HudDialogs& dialogs_;
    Step reached_ = Step::Objective;
};

}  // namespace dd::gameplay
