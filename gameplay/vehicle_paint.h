#pragma once
// Paints the player's trucks with the paint chosen on the paint screen ("VehicleTexture"):
// the body parts named in `parts` take the chosen colour when the scene starts. The factory
// paint (choice 0) leaves them as they are.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::gameplay {

class VehiclePaint : public dd::Behaviour {
  public:
    std::vector<dd::ObjectRef> vehicles;    ///< the player's trucks
    /// Child paths of each truck that are painted: the truck prefabs' cab shell.
    std::vector<std::string> parts{"Looks/Cab/Shell"};

    void start() override;
    /// Paints the trucks with a choice of the palette (what start does with the stored one).
    void Paint(int choice);
};

}  // namespace dd::gameplay
