#pragma once
// The parts of the generated scenes, each built from the plan.
#include <string>

#include "tools/town/objects.h"
#include "tools/town/plan.h"

namespace town {

/// The town itself (scenes/prefabs/Town.json): ground, roads, kerbed blocks, markings,
/// buildings, landmarks with their signs, trees, lamps, the fenced edge and the arm zones of
/// every junction. Static: nothing in it refers outside it.
Json buildTown(const Plan& plan);

/// Landmark buildings and their name signs, placed behind their bay.
void addLandmark(Json& parent, const Plan& plan, const Lot& lot);
/// The painted bay beside its road, with the driveway across the sidewalk.
Json bayMarking(const Plan& plan, const std::string& name, const RoadPlace& bay);

/// The sprite resource of a landmark's sign ("2D/Town/Sign" + landmark).
std::string signSprite(const std::string& landmark);

/// Frame of a bay: along the road, across it (into the lot), and the bay centre.
struct BayFrame {
    glm::vec3 centre, along, into;
    float yaw;  ///< heading along the road, degrees
};
BayFrame bayFrame(const Plan& plan, const RoadPlace& bay);

}  // namespace town
