/*
 * Looks up the speed limit along a plan and builds plans from bare points.
 */
#include "autopilot/plan.h"

#include <algorithm>

namespace dd::autopilot {

float Plan::limitAt(float s, float cruise) const {
    float limit = cruise;
    for (const SpeedZone& z : limits) {
        // Relies on ascending starts: the last zone begun wins, so a later one may raise the limit
        // again.
        if (z.start > s)
            break;
        limit = std::min(cruise, z.limit);
    }
    return limit;
}

Plan planAlong(std::vector<glm::vec3> points, std::vector<TurnMark> turns) {
    Plan p;
    p.line = Polyline(std::move(points));
    p.turns = std::move(turns);
    p.description = "line of " + std::to_string(p.line.points().size()) + " points";
    return p;
}

}  // namespace dd::autopilot
