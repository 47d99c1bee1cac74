#pragma once
// The autopilot's way through the screens around the levels, as a player taps through them:
// agree to the consent, Play and Career in the main menu, the next level and Select in the
// level selection, Next on the level-complete screen (closing a rating prompt first). One tap
// a second, on the first active button of the screen's list.
#include <string>

#include "autopilot/hud_hands.h"

namespace dd {
class Engine;
}

namespace dd::autopilot {

class MenuWalker {
  public:
    MenuWalker(Engine& engine, HudHands& hands) : engine_(engine), hands_(hands) {}

    /// One frame on a menu screen: taps the next button if a second has passed since the last
    /// and no loading screen covers the menu. `level` is the career level to pick in the
    /// level selection.
    void walk(int level);
    /// Something covers the screen (a full-screen ad): the next tap waits a second after it.
    void covered();

  private:
    Engine& engine_;
    HudHands& hands_;
    double lastTap_ = -1.0;
    std::string lastScene_;
    bool pickedLevel_ = false;  ///< the level button was tapped on this visit
};

}  // namespace dd::autopilot
