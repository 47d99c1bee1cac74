#include "autopilot/route_planner.h"

namespace dd::autopilot {

std::optional<Plan> planRoute(World& /*world*/, glm::vec3 from, glm::vec3 /*heading*/,
                              glm::vec3 to) {
    Plan plan = planAlong({from, to});
    plan.description = "straight to the checkpoint";
    return plan;
}

}  // namespace dd::autopilot
