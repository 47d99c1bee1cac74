#pragma once
// Where a career level begins: on a level layout under "Levels", it puts the level's vehicle at
// the layout's start pose when the gameplay controller switches the layout on, and parks the
// vehicle a hand-over brings in beside the hand-over point. The layout's children stay its
// tasks only; the poses are fields, not marker objects.
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::gameplay {

class LevelStart : public dd::Behaviour {
  public:
    dd::ObjectRef vehicle;              ///< the vehicle the level starts with
    glm::vec3 position{0.0f};           ///< its start position, world metres
    float yaw = 0.0f;                   ///< its start heading, degrees (0 = +z, 90 = +x)
    dd::ObjectRef waitingVehicle;       ///< the vehicle a hand-over switches to; unset for none
    glm::vec3 waitingPosition{0.0f};    ///< where it waits, world metres
    float waitingYaw = 0.0f;            ///< its heading while it waits, degrees

    void onEnable() override;
};

}  // namespace dd::gameplay
