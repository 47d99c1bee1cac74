#pragma once
// Plans the drive from the truck to a checkpoint.
#include <optional>

#include <glm/glm.hpp>

#include "autopilot/plan.h"

namespace dd {
class World;
}

namespace dd::autopilot {

/// The drive from `from` (heading `heading`) to the checkpoint at `to`: a straight line to it.
std::optional<Plan> planRoute(World& world, glm::vec3 from, glm::vec3 heading, glm::vec3 to);

}  // namespace dd::autopilot
