#pragma once
// Watches the town's traffic the way a referee would, frame by frame: where every AI car,
// every scripted van and bus and the truck in play stand (as rectangles on the ground), which
// of them overlap, whether every corner of every AI car is over the road surface, and how
// hard each AI car brakes against the emergency stops the traffic itself counts.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace dd {
class Engine;
}

namespace dd::soak {

/// What the audit has counted since the start; contacts count each overlap once, from the
/// frame the two footprints first overlap to the one they come apart.
struct TrafficCounts {
    int aiWithAi = 0;        ///< two AI cars
    int aiWithScripted = 0;  ///< an AI car and a scripted van or bus
    int aiWithTruck = 0;     ///< an AI car and the truck in play
    int scriptedWithTruck = 0;
    long long carSteps = 0;         ///< AI car × physics steps looked at
    long long offRoadSteps = 0;     ///< of which a corner of the car was off the road surface
    long long hardBrakeSteps = 0;   ///< of which the car slowed by more than 4.5 m/s²
    long long uncountedHard = 0;    ///< of those, steps not part of a counted emergency stop
    int emergencyStops = 0;         ///< as the traffic counts them
    float worstBrake = 0.0f;        ///< m/s², the hardest braking seen outside an emergency
    std::vector<std::string> firstContacts;  ///< where and between what, the first few
    std::vector<std::string> firstOffRoad;   ///< which car and where, the first few
    int contacts() const { return aiWithAi + aiWithScripted + aiWithTruck + scriptedWithTruck; }
};

class TrafficAudit {
  public:
    static constexpr float kMaxBrake = 4.5f;  ///< m/s² an AI car brakes at, emergencies aside

    /// Looks at the scene after a frame; does nothing unless a physics step ran since.
    void look(Engine& engine);
    const TrafficCounts& counts() const { return counts_; }

  private:
    TrafficCounts counts_;
    long long lastStep_ = -1;
    double lastSimTime_ = -1.0;
    std::vector<float> lastSpeed_;
    std::vector<int> lastRespawns_;
    std::vector<bool> offRoad_;  // each AI car's corner off the road at the last look
    std::map<std::pair<std::uintptr_t, std::uintptr_t>, bool> touching_;  // pairs overlapping
};

}  // namespace dd::soak
