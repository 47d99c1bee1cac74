#pragma once
// The traffic of one scene: reads the lanes, junctions and light heads under its object into
// a LaneNetwork, keeps `population` AI cars circulating on it, and moves them every physics
// step (after reporting the player's vehicles to them as obstacles).
//
// The lane network is the road model other systems read (minimap, autopilot, level tool):
// see activeNetwork() and lane_network.h.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/traffic/car_models.h"
#include "platform/traffic/lane_network.h"
#include "platform/traffic/traffic_sim.h"

namespace dd {

class World;
class TrafficLightHead;
class Rigidbody;
class WaypointFollower;

class TrafficNetwork : public Behaviour {
  public:
    int population = 0;               ///< AI cars kept circulating
    glm::vec3 mix{6.0f, 3.0f, 1.0f};  ///< relative weights of car, van, bus
    float stuckRespawn = 60.0f;       ///< seconds standing still before a car is respawned
    float hideDistance =
        60.0f;  ///< metres from every player vehicle (and the camera) a respawn keeps

    void start() override;
    void fixedUpdate() override;
    void update() override;

    /// The lane network under this object, built on first use (empty if the data is bad).
    const traffic::LaneNetwork& lanes();
    /// The simulation (nullptr before start).
    const traffic::TrafficSim* simulation() const { return sim_.get(); }

    /// Adds one car with its front `s` metres along lane `lane` (scenario set-ups); false if
    /// there is no room there. Call after start.
    bool addCar(traffic::VehicleKind kind, int lane, float s);

    /// An AI car as the minimap sees it.
    struct CarView {
        glm::vec3 position;  ///< world metres, centre on the ground
        glm::vec3 forward;   ///< unit heading
        float speed;         ///< m/s
        int lane;            ///< lane id under its front
        traffic::VehicleKind kind;
        GameObject* object;
    };
    std::vector<CarView> cars() const;

  private:
    struct Player {
        ObjectRef root;
        float rear = -3.0f, front = 3.0f;  // metres along its forward axis
        float halfWidth = 1.25f;
        // Its obstacles as of the pose and velocity they were worked out for.
        struct Kept {
            bool valid = false;
            glm::vec3 position{0.0f}, forward{0.0f}, velocity{0.0f};
            std::vector<traffic::Obstacle> obstacles;
        };
        mutable Kept kept;
        // Its rigid body and follower as of the hierarchy revision they were looked up at.
        struct Parts {
            std::uint64_t revision = UINT64_MAX;
            const Rigidbody* body = nullptr;
            const WaypointFollower* follower = nullptr;
        };
        mutable Parts parts;
    };
    void build();
    void findPlayers();
    std::vector<traffic::Obstacle> playerObstacles() const;
    bool inSight(glm::vec3 p) const;
    void placeCars();
    void buildModels();

    bool built_ = false;
    std::unique_ptr<traffic::LaneNetwork> network_;
    std::vector<ComponentRef<TrafficLightHead>> heads_;
    std::unique_ptr<traffic::TrafficSim> sim_;
    std::vector<traffic::CarModel> models_;
    std::vector<float> wheelTurn_;  // radians of each car's wheels
    std::vector<Player> players_;
    int stepsToPlayerSearch_ = 0;
    // The "TrafficCar" objects with a follower (the scripted vehicles), inactive ones included,
    // as of a hierarchy revision.
    std::vector<GameObject*> scripted_;
    std::uint64_t scriptedRevision_ = UINT64_MAX;
    ObjectRef carsRoot_;
    int colour_ = 0;
};

namespace traffic {
/// The lane network of the first active TrafficNetwork in the world, or nullptr.
const LaneNetwork* activeNetwork(World& world);
}  // namespace traffic

}  // namespace dd
