#pragma once
// The label that names the camera view in use: one name per value of the chase camera's
// `Switch`, so each view reads as itself (the outside views are not all "chase").
#include <string>
#include <vector>

#include "platform/object/component.h"

namespace dd::gameplay {

class ViewName : public dd::Behaviour {
  public:
    /// Names by view: 0 the chase view, then the camera's view points in order.
    std::vector<std::string> names;

    void update() override;
};

}  // namespace dd::gameplay
