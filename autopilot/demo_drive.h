#pragma once
// The main menu's "Demo drive" button: the autopilot plays career level 1 for the player to
// watch, then brings them back to the main menu.
#include "platform/object/component.h"

namespace dd::autopilot {

class DemoDrive : public dd::Behaviour {
  public:
    /// Hands the game to the run's autopilot for one level (nothing, with a log line, in a run
    /// without one).
    void Start();
};

}  // namespace dd::autopilot
