#pragma once
// A truck's card of figures on the free-mode screen. Its figures are read from the truck
// on show, never written by hand: the mass of its rigid body, the motor power, the driven
// axles and the forward gears of its controller, and the top speed the truck bench measured
// on flat ground (scenes/truck_figures.json, written by bench_truck_drive --write).
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class TruckSpecCard : public dd::Behaviour {
  public:
    dd::ObjectRef truck;  ///< the display truck the card describes
    dd::ObjectRef label;  ///< the Text that shows the figures
    std::string title;    ///< the truck's name as the player reads it

    void start() override;

    /// The card's text for the truck; figures the truck lacks are left out.
    std::string describe() const;
};

/// The top speed in m/s measured for a truck prefab name, or a negative value when the
/// figures file has none.
double measuredTopSpeed(const std::string& truckName);

}  // namespace dd::menus
