#pragma once
// The AI cars on a lane network, as plain numbers: each car is a position along its lanes and
// a speed. One step() moves them all by one physics step:
//   1. every car, and every obstacle the caller reports (the player's truck), is filed on the
//      lanes it covers;
//   2. each car looks ahead along its planned lanes for the nearest car, obstacle or closed
//      junction entry, asks for the turn path ahead when it is near the line, and takes its
//      acceleration from the Intelligent Driver Model;
//   3. all cars move together, never past what is ahead of them;
//   4. turn paths left behind are released; cars stuck too long or at a dead end respawn.
//
// A junction entry is open when the signal allows it (green; amber to a car that cannot stop
// comfortably), the car holds the turn path (no car holds a path that conflicts with it and no
// car that has waited longer wants one), there is room after the junction, and, at a give-way
// line, no car on a priority approach will reach a conflicting path within 4 s (after 20 s
// of waiting there, the priority cars that have not yet claimed their path let it in). A left
// turn gives way in the same manner to what comes the other way, going straight on or turning
// right, the player's vehicles included, and so is never the earlier car they wait for.
//
// The obstacles (the player's trucks) do not tell where they are going, so the cars give them
// the junction as a careful driver gives it to a lorry: every turn path an obstacle covers is
// taken, and so is every way on from the lane of an obstacle about to cross its line (not at
// a give-way line, nor at red); a car not yet holding its own path does not enter one that
// crosses or passes close to a taken one, and one holding it but still at its line gives it
// back while an obstacle is in the junction across it. Cars coming to rest at the line beside
// the end of a taken left turn stop further back, out of the truck's inside sweep.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/base/random.h"
#include "platform/traffic/idm.h"
#include "platform/traffic/lane_network.h"

namespace dd::traffic {

enum class VehicleKind { Car, Van, Bus };

/// Sizes and driving of a vehicle kind.
struct KindSpec {
    float length, width, height;  ///< metres
    float maxSpeed;               ///< m/s
    DriverParams driver;
};
const KindSpec& specOf(VehicleKind kind);

/// What keeps a car from entering the junction ahead.
enum class HeldBy { Nothing, Signal, Room, Crossing, EarlierCar, PriorityTraffic, Oncoming };

struct Car {
    int id = 0;
    VehicleKind kind = VehicleKind::Car;
    float length = 4.2f, width = 1.8f;
    std::vector<int> path;              ///< path[0]: the lane under the front; then planned
    std::array<int, 2> behind{-1, -1};  ///< the lanes left, newest first (the tail's)
    float s = 0.0f;                     ///< metres of the front along path[0]
    float v = 0.0f;                     ///< m/s
    float eagerness = 1.0f;             ///< share of the speed limit this driver wants
    std::vector<int> holds;             ///< turn paths reserved
    int asking = -1;                    ///< turn path it last asked for at its line
    double askedAt = 0.0;               ///< sim time it first asked for `asking`
    int wants = -1;                     ///< turn path it waits for, held up by other cars only
    HeldBy heldBy = HeldBy::Nothing;    ///< why it stands at its line (as of the last step)
    double stillFor = 0.0;              ///< seconds below 0.05 m/s
    double travelled = 0.0;             ///< metres since spawned
    int respawns = 0;
    bool emergency = false;  ///< braking harder than kMaxBrake in the last step
    int emergencyStops = 0;  ///< times it had to (each run of such steps is one)
};

/// m/s² a driver brakes at, however close the IDM says things are; only an emergency stop
/// (something appeared closer than the car can stop from its speed) is harder.
inline constexpr float kMaxBrake = 4.5f;

/// Something not driven by the simulation that the cars must not hit, on one lane.
struct Obstacle {
    int lane = 0;
    float rearS = 0.0f, frontS = 0.0f;  ///< metres along the lane it covers
    float speed = 0.0f;                 ///< m/s along the lane
};

class TrafficSim {
  public:
    TrafficSim(const LaneNetwork& network, std::uint64_t seed);

    /// Places a new car with its front `s` metres along `lane`, standing; false if it would
    /// come closer than `clearance` metres to another car or obstacle on that lane.
    bool spawn(VehicleKind kind, int lane, float s, float clearance = 1.0f);
    /// Places `count` cars of the kinds drawn with these weights at free spots; returns how
    /// many fitted.
    int populate(int count, const std::array<float, 3>& mix);
    /// The obstacles of the coming steps (replaces the previous ones).
    void setObstacles(std::vector<Obstacle> obstacles) { obstacles_ = std::move(obstacles); }
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }
    /// Whether a world point is in view of the player (respawns land only where it is not).
    void setVisibility(std::function<bool(glm::vec3)> visible) { visible_ = std::move(visible); }
    /// Seconds a car may stand still before it is respawned out of sight.
    void setStuckLimit(double seconds) { stuckLimit_ = seconds; }

    /// Moves every car by dt seconds (one physics step, 0.02).
    void step(float dt);

    const std::vector<Car>& cars() const { return cars_; }
    const LaneNetwork& network() const { return net_; }
    /// World position of the car's centre on the ground and its forward direction.
    void pose(const Car& car, glm::vec3& centre, glm::vec3& forward) const;
    /// The cars holding a turn path now.
    const std::vector<int>& holders(int lane) const {
        return holders_[static_cast<std::size_t>(lane)];
    }
    /// Seconds simulated.
    double time() const { return time_; }
    /// Respawns so far (stuck cars and dead ends).
    int respawns() const { return respawns_; }
    /// Emergency stops so far: runs of steps in which a car braked harder than kMaxBrake.
    int emergencyStops() const { return emergencyStops_; }

  private:
    struct Entry {
        int who;  // car index, or -1 - obstacle index
        float rearS, frontS, speed;
    };
    struct Ahead {
        float gap = -1.0f;  // metres to what is ahead; < 0 none
        float speed = 0.0f;
    };
    void file();
    void fileOn(int lane, const Entry& e);
    void plan(Car& car, float horizon);
    float decide(Car& car, float& maxMove);
    enum class Gate { Open, Closed, Later };
    Gate mayEnter(Car& car, int from, int turn, int after, float lineDist, bool& blockedByOthers);
    bool roomAfter(const Car& car, int after) const;
    bool priorityClear(int turn) const;
    bool oncomingClear(int turn) const;
    void claimForObstacles();
    bool crossesClaimed(int turn) const;
    bool lineSwept(int from) const;
    bool crossedByObstacle(int turn) const;
    void reserve(Car& car, int turn);
    void release(Car& car, int turn);
    void releaseBehind(Car& car);
    void advance(Car& car, float ds);
    bool respawn(Car& car);
    bool freeSpot(int lane, float s, float length, float behind, float ahead) const;
    glm::vec3 pointBehind(const Car& car, float back) const;
    void workOutPose(const Car& car, glm::vec3& centre, glm::vec3& forward) const;
    void setWants(Car& car, int turn);

    const LaneNetwork& net_;
    Random random_;
    std::vector<Car> cars_;
    std::vector<Obstacle> obstacles_;
    std::vector<std::vector<Entry>> onLane_;
    std::vector<int> filled_;
    std::vector<std::vector<int>> holders_;
    std::vector<int> claimed_;  // turn paths the obstacles take this step
    std::vector<float> step_;  // distance each car may move this step
    std::vector<int> wanting_;  // ids of the cars whose `wants` is a turn path, in order
    // Each car's pose as of the place it was worked out for (front lane, lanes behind, s):
    // the bodies are placed from it after every step and the minimap and the autopilot ask
    // for it again each frame, most cars standing or asked twice between two steps.
    struct KeptPose {
        int lane = -1;
        std::array<int, 2> behind{-1, -1};
        float s = 0.0f, length = 0.0f;
        glm::vec3 centre{0.0f}, forward{0.0f};
    };
    mutable std::vector<KeptPose> poses_;
    std::function<bool(glm::vec3)> visible_;
    double stuckLimit_ = 60.0;
    double time_ = 0.0;
    int respawns_ = 0;
    int emergencyStops_ = 0;
};

}  // namespace dd::traffic
