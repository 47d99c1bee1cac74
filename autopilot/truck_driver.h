#pragma once
// Drives the truck in play along one plan through the HUD: clutch and gear buttons by engine
// speed, accelerator and brake toward the speed it wants (limit, bends, the car ahead, a stop
// line on red, the checkpoint at the end), the indicators around each turn, the steering axis
// by pure pursuit. Each choice worth reading later goes to the trace as an "autopilot" event.
#include <functional>
#include <optional>
#include <vector>

#include "autopilot/driving.h"
#include "autopilot/hud_hands.h"
#include "autopilot/plan.h"
#include "platform/object/transform.h"

namespace dd::gameplay {
class UIManager;
}

namespace dd::vehicle {
class VehicleControl;
}

namespace dd {
class Transform;
}

namespace dd::autopilot {

/// Another road user as the driver sees it: where it is, which way it goes, how fast.
struct RoadUser {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  ///< a unit vector
    /// When set, which way it goes is read from here instead of `forward`, only if it is
    /// wanted: most of the town's cars are too far from the line ahead to need it.
    const Transform* transform = nullptr;
    float speed = 0.0f;       ///< m/s
    float halfLength = 2.5f;  ///< metres from its centre to its bumpers

    glm::vec3 heading() const { return transform ? transform->forward() : forward; }
};

struct DriveStats {
    double distance = 0.0;  ///< metres driven
    float topSpeed = 0.0f;  ///< km/h, as the dial shows it
    int redStops = 0;       ///< times it came to a stop for a red or amber light
    /// Metres the truck's middle strayed from its line at most on the straights (25 m either
    /// side turning less than 5°, out of the bays at either end): how well it held the lane.
    float maxOffset = 0.0f;
};

class TruckDriver {
  public:
    explicit TruckDriver(HudHands& hands) : hands_(hands) {}

    /// Starts on a new plan (a new checkpoint or a new truck).
    void begin(Plan plan);
    bool hasPlan() const { return !plan_.line.empty(); }
    const Plan& plan() const { return plan_; }
    /// Metres left to the end of the plan.
    float remaining() const { return plan_.line.length() - s_; }

    /// One frame of driving; `now` scaled seconds since the scene loaded, `dt` this frame's.
    void drive(vehicle::VehicleControl& truck, const gameplay::UIManager& hud,
               const std::vector<RoadUser>& others, double now, double dt);
    /// Stands still: brake held, accelerator released, wheels straight, indicators off.
    void holdStill(const gameplay::UIManager& hud, double now);

    const DriveStats& stats() const { return stats_; }
    /// Forgets the plan, the gearbox and indicator timings and the figures: a new level (its
    /// clock starts again from 0).
    void reset();

    FollowParams follow;
    ShiftPolicy shifting;
    float cruise = 10.0f;  ///< m/s the truck drives at where nothing asks for less

  private:
    void shiftGears(vehicle::VehicleControl& truck, const gameplay::UIManager& hud, bool stopping,
                    double now);
    void signal(const gameplay::UIManager& hud, Turn wanted, double now, bool standing,
                float speed);
    float lightDemand(float v, bool& stoppingForLight);
    float pullOutDemand(const std::vector<RoadUser>& others, const Transform& truck, float v,
                        double now);
    float leaderDemand(const std::vector<RoadUser>& others, glm::vec3 position, glm::vec3 forward,
                       float v, float v0);

    HudHands& hands_;
    Plan plan_;
    float s_ = 0.0f;
    float frontReach_ = 4.5f;  ///< metres from the truck's middle to its front bumper
    Pedals pedals_;
    double nextShiftAt_ = 0.0;
    bool clutchForShift_ = false;
    int shiftTarget_ = 1;
    double lastIndicatorClick_ = -1.0;
    Turn litSide_ = Turn::Straight;  ///< the indicator lit, as last seen
    double litSince_ = 0.0;          ///< when it came on
    std::size_t stopIndex_ = 0;         ///< the next stop line on the plan
    std::optional<bool> stopDecision_;  ///< for that line: stopping (true) or going on
    bool standingAtLight_ = false;
    bool yielding_ = false;  ///< holding short of the next line for a busy junction
    bool waitingToPullOut_ = false;  ///< standing in the bay for the lane's traffic
    double clearSince_ = -1e9;       ///< when the lane behind was last seen busy
    double waitingSince_ = 0.0;      ///< when it began to wait there
    DriveStats stats_;
};

}  // namespace dd::autopilot
