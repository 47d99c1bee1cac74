#pragma once
// Starts the player's chase cameras in the view chosen in the settings ("StartCameraView":
// 1 the chase view, 2 and 3 the first two fixed view points).
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::gameplay {

class StartCameraView : public dd::Behaviour {
  public:
    std::vector<dd::ObjectRef> cameras;  ///< objects carrying the trucks' VehicleCamera

    void start() override;
};

}  // namespace dd::gameplay
