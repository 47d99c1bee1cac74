#pragma once
// Plans the drive from the truck to a checkpoint on the town's lane network: the quickest
// route by the speed limits, its line (the truck's position, the lanes' centre lines, the
// checkpoint), a turn mark for each turn path that turns, a stop mark at each signalised stop
// line (its lamp read from the light head's lamp objects) and at each give-way line, and the
// lanes' speed limits. Without a network the drive is a straight line to the checkpoint.
#include <optional>

#include <glm/glm.hpp>

#include "autopilot/plan.h"

namespace dd {
class World;
}

namespace dd::autopilot {

std::optional<Plan> planRoute(World& world, glm::vec3 from, glm::vec3 heading, glm::vec3 to);

}  // namespace dd::autopilot
