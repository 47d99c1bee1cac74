/*
 * Turns a lane route into a polyline, then cuts that line into evenly spaced points. The two
 * functions share no state; the first one's result is meant as the second one's input.
 */
#include "gameplay/minimap_route.h"

#include <algorithm>
#include <cmath>

#include "platform/traffic/lane_network.h"

namespace dd::gameplay {

namespace minimap {

std::vector<glm::vec3> routeLine(const dd::traffic::LaneNetwork& network, glm::vec3 from,
                                 glm::vec3 heading, glm::vec3 to) {
    auto route = network.route(from, to, heading);
    if (!route)
        route = network.route(from, to);  // a truck standing across the road, in a bay
    if (!route || route->lanes.empty())
        return {};
    std::vector<glm::vec3> line = {from};
    for (std::size_t i = 0; i < route->lanes.size(); ++i) {
        const dd::traffic::Lane& lane = network.lane(route->lanes[i]);
        // Only the first lane starts at startS and only the last ends at endS; a single lane uses
        // both. With points at 0, 40 and 100 m, startS 30 and endS 70, it adds the positions at
        // 30, 40 and 70.
        const float a = i == 0 ? route->startS : 0.0f;
        const float b = i + 1 == route->lanes.size() ? route->endS : lane.length;
        line.push_back(network.pointAt(lane.id, a));
        for (std::size_t k = 0; k < lane.points.size(); ++k)
            if (lane.distance[k] > a && lane.distance[k] < b)
                line.push_back(lane.points[k]);
        line.push_back(network.pointAt(lane.id, b));
    }
    line.push_back(to);
    return line;
}

std::vector<glm::vec3> evenPoints(const std::vector<glm::vec3>& line, float spacing,
                                  std::size_t maxPoints) {
    if (line.empty() || maxPoints == 0)
        return {};
    float length = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += glm::length(line[i] - line[i - 1]);
    // A 2000 m line with spacing 10 and 160 points gets a step of 12.5. The tiny minimum keeps the
    // step above zero.
    const float step = std::max({spacing, length / static_cast<float>(maxPoints), 1e-3f});
    std::vector<glm::vec3> out = {line.front()};
    float next = step, walked = 0.0f;
    for (std::size_t i = 1; i < line.size() && out.size() < maxPoints; ++i) {
        const glm::vec3 a = line[i - 1], b = line[i];
        const float seg = glm::length(b - a);
        // Distance carries over corners: for segments of 6 and 8 with step 5, points fall at 0, 5
        // and 10, the last halfway along the second segment. Zero-length segments are skipped,
        // avoiding a division by zero.
        while (seg > 0.0f && next <= walked + seg && out.size() < maxPoints) {
            out.push_back(a + (b - a) * ((next - walked) / seg));
            next += step;
        }
        walked += seg;
    }
    return out;
}

}  // namespace minimap

}  // namespace dd::gameplay
