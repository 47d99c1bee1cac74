#pragma once
// The autopilot: plays the game through the player's own controls. Every frame, before the
// frame's input reaches the HUD (the same moment a script's clicks land), it looks at the
// scene the way a driver does (the truck in play, the active task's checkpoint, the hand-over
// bay, the other cars, the lamps of the light ahead) and works the HUD's buttons and the
// steering axis. In a gameplay scene it closes the objective and hint dialogs, plans a drive
// to the checkpoint and drives it (TruckDriver); it waits through a hand-over and drives the
// incoming truck on. Each level it plays ends with an "autopilot" trace event "level" holding
// its figures (time used, budget, distance, top speed, stops at red, lives left).
//
// It answers every dialog the game puts up: OK on the objective and hints, the watch button
// of the second chance after a red light (declining when no ad can be shown), and the close
// button of a full-screen ad once it may be closed (a rewarded one only when its reward is
// earned). A watchdog ends a run that stands still for a minute with an error line saying how
// it looks, and failed() tells the app to exit with an error code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/hud_hands.h"
#include "autopilot/menu_walker.h"
#include "autopilot/plan.h"
#include "autopilot/truck_driver.h"
#include "autopilot/watchdog.h"
#include "platform/base/random.h"
#include "platform/frame/engine_system.h"
#include "platform/object/handle.h"

namespace dd {
class Engine;
class World;
}  // namespace dd
namespace dd::vehicle {
class VehicleControl;
}
namespace dd::gameplay {
class TimerPerLevel;
}

namespace dd::autopilot {

/// What a level played by the autopilot came to.
struct LevelReport {
    int level = 0;
    std::string result;     ///< the stored "GameOver" code ("LevelComplete", ...)
    double timeUsed = 0.0;  ///< seconds of game time from the level's start to its end
    double budget = 0.0;    ///< seconds the level clock started with
    double distance = 0.0;  ///< metres driven
    float topSpeed = 0.0f;  ///< km/h
    int redStops = 0;
    int livesLeft = 0;
    int kerbs = 0;  ///< times a wheel of the truck in play went up onto a sidewalk
    float maxOffset = 0.0f;  ///< metres off its line at most (DriveStats)
};

/// A route from a truck (position, heading) to a checkpoint; nullopt when there is none.
using Planner = std::function<std::optional<Plan>(World& world, glm::vec3 from, glm::vec3 heading,
                                                  glm::vec3 to)>;

class Autopilot : public EngineSystem {
  public:
    struct Options {
        bool label = false;  ///< show a small "AUTOPILOT" label on screen (windowed)
        /// Play this one career level and quit at its result; none: the career from level 1
        /// through the menus, level after level, quitting after level 10 or a failed level.
        std::optional<int> level;
        bool quitAtEnd = true;
        /// Waits, doing nothing, until demo() hands it a level (every run has one waiting
        /// for the main menu's "Demo drive").
        bool standby = false;
        /// What it plays with (hud_hands.h).
        Hands hands = Hands::Touch;
    };

    Autopilot(Engine& engine, Options options);
    void poll() override;

    /// A demo drive: plays career level `level` from the gameplay scene, then loads the main
    /// menu and waits again.
    void demo(int level);
    /// Replaces the route planning (the lane network, else a straight line to the checkpoint).
    void setPlanner(Planner planner) { planner_ = std::move(planner); }
    const std::vector<LevelReport>& reports() const { return reports_; }
    /// True once the watchdog has ended the run (nothing moved for a minute).
    bool failed() const { return failed_; }
    TruckDriver& driver() { return driver_; }

  private:
    struct Sight;  // what the driver sees this frame
    void playLevel(const Sight& sight, double now, double dt);
    /// Free mode: from one destination picked on the lane network to the next.
    void roam(vehicle::VehicleControl& truck, const Sight& sight, double now, double dt);
    void closeDialogs();
    void answerSecondChance();
    /// The watchdog's look at the run; true (and the run ended) once it has stalled.
    bool stalled();
    /// Counts and traces each wheel of `truck` that has just gone up onto a sidewalk.
    void feelKerbs(const vehicle::VehicleControl& truck);
    void startReport();
    void endReport();
    void showLabel();
    /// The other cars as seen this frame (kept in users_, which the next call refills).
    const std::vector<RoadUser>& roadUsers(const Sight& sight, double dt);
    /// The active task's checkpoint, the hand-over bays and the other cars, as of the
    /// hierarchy's current revision.
    struct Scan {
        std::uint64_t revision = UINT64_MAX;  ///< GameObject::structureRevision()
        std::uint32_t world = 0;              ///< World::id()
        GameObject* checkpoint = nullptr;
        std::vector<GameObject*> handOverBays;
        std::vector<GameObject*> cars;
    };
    const Scan& scanScene(const World& world);
    /// The objects tagged as the scan wants them, active or not, as of the hierarchy's
    /// current revision (switching lamps leaves it standing).
    struct Tagged {
        std::uint64_t revision = UINT64_MAX;  ///< GameObject::hierarchyRevision()
        std::uint32_t world = 0;
        std::vector<GameObject*> tasks, handOverBays, cars;
    };

    Engine& engine_;
    Options options_;
    HudHands hands_;
    TruckDriver driver_;
    MenuWalker menus_;
    Planner planner_;
    int nextLevel_ = 1;     ///< the career level to pick in the level selection
    double quitAt_ = -1.0;  ///< real time to quit at, once the run is over
    bool standby_ = false;  ///< waiting for a demo drive
    Random roamPicks_;      ///< free mode's destinations (its own, so the traffic's stay put)
    int roamGoals_ = 0;
    bool demo_ = false;  ///< playing a demo drive
    std::vector<LevelReport> reports_;
    std::optional<LevelReport> current_;
    int livesSeen_ = 0;
    std::vector<bool> onKerb_;  ///< per wheel of the truck in play
    double lastNow_ = 0.0;
    double lastDialogClick_ = -1.0;  ///< real time: dialogs pause the game clock
    double secondChanceAt_ = -1.0;   ///< real time the second chance was answered "watch"
    Watchdog watchdog_;
    bool failed_ = false;
    ObjectRef goal_;
    ComponentRef<vehicle::VehicleControl> truck_;
    ComponentRef<vehicle::VehicleControl> handOverFrom_;  ///< the truck waiting to be handed over
    std::vector<ObjectRef> handedOver_;          ///< hand-over bays already used
    struct Seen {
        ObjectRef object;
        glm::vec3 position;
    };
    std::vector<Seen> seen_;  ///< other cars' last positions, for their speed
    std::vector<Seen> seenNow_;      ///< this frame's, swapped into seen_
    std::vector<RoadUser> users_;    ///< this frame's road users
    Scan scan_;
    Tagged tagged_;
    ComponentRef<gameplay::TimerPerLevel> timer_;  ///< the level clock, once found
};

}  // namespace dd::autopilot
