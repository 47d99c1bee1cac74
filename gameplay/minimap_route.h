#pragma once
// The line of a drive on the town's lane network, for the minimap: from a point (and a heading)
// to a destination along the quickest lanes, as the autopilot and the AI traffic read the
// roads; and that line cut into evenly spaced points for the map's route dots.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace dd::traffic {
class LaneNetwork;
}

namespace dd::gameplay {

namespace minimap {

/// The drive's line: `from`, the lanes' centre lines, `to`; empty when the network has no
/// route between them (each end must lie within 20 m of a lane).
std::vector<glm::vec3> routeLine(const dd::traffic::LaneNetwork& network, glm::vec3 from,
                                 glm::vec3 heading, glm::vec3 to);
/// Points every `spacing` metres along `line` (its first point included), at most `maxPoints`
/// (the spacing grows to fit a long line).
std::vector<glm::vec3> evenPoints(const std::vector<glm::vec3>& line, float spacing,
                                  std::size_t maxPoints);

}  // namespace minimap

}  // namespace dd::gameplay
