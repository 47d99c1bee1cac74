#pragma once
// Makes the extra (not simulated) tyres of a long vehicle spin with one simulated wheel.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::vehicle {

class ExtraTyreRotation : public dd::Behaviour {
  public:
    dd::ObjectRef RotaingTyre;             ///< the simulated wheel model to copy
    std::vector<dd::ObjectRef> extraTyre;  ///< the tyres that copy its spin

    void update() override;
};

}  // namespace dd::vehicle
