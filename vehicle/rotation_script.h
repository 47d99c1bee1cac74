#pragma once
// Turns its object by 1 degree about its own vertical axis every rendered frame (display
// objects in the menus); per frame, not per second, and on while the game is paused.
#include "platform/object/component.h"

namespace dd::vehicle {

class RotationScript : public dd::Behaviour {
  public:
    void update() override;
};

}  // namespace dd::vehicle
