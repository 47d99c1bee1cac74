#pragma once
// The AI vehicles' bodies: a car, a van and a bus from primitive meshes in several colours,
// each with a kinematic rigid body, a solid box and a trigger tagged "TrafficCar".
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/traffic/traffic_sim.h"

namespace dd {

class GameObject;
class Transform;
class World;

namespace traffic {

struct CarModel {
    GameObject* root = nullptr;
    std::vector<Transform*> wheels;  ///< spun by the distance driven
    float wheelRadius = 0.33f;       ///< metres
    bool placed = false;             ///< its pose has been written once
    int placedRespawns = 0;          ///< the car's respawn count when it was last placed
    /// The heading it was last turned to, the local rotation that left and the parent chain's
    /// revision then: a car running straight keeps its heading to the bit from step to step.
    glm::vec3 placedForward{0.0f};
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t placedParentChain = UINT64_MAX;
};

/// Builds vehicle `index` of `kind` under `parent`; the colour is picked by `colourPick` (any
/// whole number, wrapped into the kind's palette).
CarModel buildCarModel(World& world, Transform& parent, VehicleKind kind, int index,
                       int colourPick);

}  // namespace traffic
}  // namespace dd
