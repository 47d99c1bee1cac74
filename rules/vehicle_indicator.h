#pragma once
// Turn-indicator judging at junctions: each junction arm carries a trigger zone tagged "1" to
// "4". The first arm zone a vehicle enters and the next one give the direction through the
// junction; a left or right turn without that indicator on is a violation.
#include <array>
#include <string>

#include "core/turn.h"
#include "platform/object/component.h"

namespace dd::rules {

class VehicleIndicator : public dd::Behaviour {
  public:
    /// Entry arm (element 0) and exit arm (element 1), 1..4; 0 while not yet recorded.
    std::array<int, 2> cubeIds{0, 0};

    void onTriggerEnter(dd::Collider& other) override;
    void onTriggerExit(dd::Collider& other) override;

    /// The direction of the recorded pair; straight for any other pair or an incomplete one.
    dd::core::Turn direction() const;
    /// Its name: "Right", "Left" or "Straight".
    std::string Turn() const;
    /// Hides the turn warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);
};

}  // namespace dd::rules
