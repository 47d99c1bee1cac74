#pragma once
// The traffic starter on the parent of the scripted traffic group: four seconds of game time
// after the level starts it sets children 1, 3, 5, 7 and every child from 9 on moving (their
// waypoint followers); children 0, 2, 4, 6 and 8 stay as the scene set them. Every frame it
// spins each "Wheel"-tagged object about its own X axis, one turn per second of game time.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::gameplay {

class TrafficManager : public dd::Behaviour {
  public:
    std::vector<dd::ObjectRef> wheels;  ///< the active "Wheel" objects at start

    void start() override;
    void update() override;
    /// Waits `time` seconds of game time, then enables the follower of child `vehicleID`.
    dd::Routine StartVehicle(int vehicleID, float time);
};

}  // namespace dd::gameplay
