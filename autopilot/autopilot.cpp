#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "autopilot/route_planner.h"
#include "core/preference_keys.h"
#include "gameplay/game_play.h"
#include "gameplay/timer_per_level.h"
#include "gameplay/ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/traffic/traffic_network.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"
#include "vehicle/speed_units.h"
#include "vehicle/vehicle_control.h"

namespace dd::autopilot {

namespace {

constexpr const char* kLabel = "AutopilotLabel";

// Rounds to one decimal for the trace only, so 12.34 is traced as 12.3; the stored report keeps
// the full value.
double tenths(double x) {
    return std::round(x * 10.0) / 10.0;
}

}  // namespace

/// What the driver sees in one frame, gathered in one pass over the scene.
struct Autopilot::Sight {
    gameplay::UIManager* hud = nullptr;
    gameplay::GamePlay* gamePlay = nullptr;
    vehicle::VehicleControl* truck = nullptr;
    GameObject* checkpoint = nullptr;       ///< of the active task
    std::span<GameObject* const> handOverBays;  ///< active hand-over triggers
    std::span<GameObject* const> cars;          ///< other road users
};

Autopilot::Autopilot(Engine& engine, Options options)
    : engine_(engine),
      options_(options),
      hands_(engine, options.hands),
      driver_(hands_),
      menus_(engine, hands_),
      planner_(planRoute),
      nextLevel_(options.level.value_or(1)),
      standby_(options.standby),
      roamPicks_(engine.options().seed) {}

void Autopilot::demo(int level) {
    standby_ = false;
    demo_ = true;
    nextLevel_ = level;
    quitAt_ = -1.0;
    watchdog_.reset();
    engine_.trace().event("autopilot", {{"what", "demo"}, {"level", level}});
    engine_.prefs().setInt(core::PrefKeys::FreeMode, 0);
    engine_.prefs().setInt(core::PrefKeys::LevelID, level);
    engine_.scenes().load("GamePlay");
}

void Autopilot::poll() {
    if (standby_ || failed_)
        return;
    if (stalled())
        return;
    World& world = engine_.world();
    // A full-screen ad covers the screen: nothing else can be pressed until its close button
    // shows and is tapped (headless, ads close by themselves). A rewarded ad closed before its
    // countdown ends earns nothing, so that one is watched to the end.
    // (Looked up, not made: making a system here would change the list the frame is walking.)
    if (const auto* ads = engine_.system<ads::AdService>(); ads && ads->showing()) {
        const GameObject* countdown = world.find("AdCountdown");
        const Text* shown = countdown ? countdown->getComponent<Text>() : nullptr;
        const bool rewardComing = shown && shown->text.rfind("Reward in", 0) == 0;
        if (!rewardComing && hands_.click("AdClose"))
            engine_.trace().event("autopilot", {{"what", "tap"}, {"button", "AdClose"}});
        menus_.covered();
        return;
    }
    Sight sight;
    sight.hud = gameplay::findHud(engine_);
    if (sight.hud)
        sight.gamePlay = sight.hud->gameObject().getComponent<gameplay::GamePlay>();
    if (options_.label)
        showLabel();
    if (!sight.hud || !sight.gamePlay) {
        if (current_)
            endReport();
        if (quitAt_ >= 0.0) {
            if (engine_.clock().realTime >= quitAt_)
                engine_.quit();
            return;
        }
        menus_.walk(nextLevel_);
        return;
    }
    vehicle::VehicleControl* truck = gameplay::GamePlay::vehicleControl(engine_);
    if (truck && truck->gameObject().activeInHierarchy())
        sight.truck = truck;
    const Scan& scan = scanScene(world);
    sight.checkpoint = scan.checkpoint;
    sight.handOverBays = scan.handOverBays;
    sight.cars = scan.cars;
    const double now = engine_.clock().timeSinceLevelLoad();
    const double dt = std::max(0.0, now - lastNow_);
    lastNow_ = now;
    if (!current_)
        startReport();
    livesSeen_ = sight.gamePlay->lifeCounter;
    if (current_->budget <= 0.0) {
        // The level clock takes its budget when it starts, a frame or so into the level.
        // (Free mode's clock never takes one: the clock found is kept, not looked for again.)
        const gameplay::TimerPerLevel* timer = timer_.get();
        if (!timer || !timer->gameObject().activeInHierarchy()) {
            timer = engine_.world().findObjectOfType<gameplay::TimerPerLevel>();
            timer_ = timer;
        }
        if (timer && timer->time > 0.0f)
            current_->budget = timer->time + now;
    }
    if (sight.truck)
        feelKerbs(*sight.truck);
    playLevel(sight, now, dt);
}

const Autopilot::Scan& Autopilot::scanScene(const World& world) {
    // Names, tags and what is active change only with the hierarchy: the scan is done again
    // only after it changed (a destroy changes it too, so no pointer kept here outlives its
    // object). The town's objects are sorted by tag only when parents, children or tags
    // change; a lamp switching needs only the active ones picked out again.
    const std::uint64_t revision = GameObject::structureRevision();
    if (scan_.revision == revision && scan_.world == world.id())
        return scan_;
    if (tagged_.revision != GameObject::hierarchyRevision() || tagged_.world != world.id()) {
        tagged_ = Tagged{};
        tagged_.revision = GameObject::hierarchyRevision();
        tagged_.world = world.id();
        for (GameObject* o : world.allObjects()) {
            const std::string& tag = o->tag();
            if (tag == "Task")
                tagged_.tasks.push_back(o);
            else if (tag == "shiftControl")
                tagged_.handOverBays.push_back(o);
            else if (tag.find("TrafficCar") != std::string::npos)
                tagged_.cars.push_back(o);
        }
    }
    scan_ = Scan{};
    scan_.revision = revision;
    scan_.world = world.id();
    for (GameObject* task : tagged_.tasks) {
        if (!World::reachedActive(*task))
            continue;
        for (Transform* c : task->transform().children()) {
            GameObject& child = c->gameObject();
            if (!scan_.checkpoint && child.activeInHierarchy() &&
                child.name().find("ParkingPath") != std::string::npos)
                scan_.checkpoint = &child;
        }
    }
    for (GameObject* bay : tagged_.handOverBays)
        if (World::reachedActive(*bay))
            scan_.handOverBays.push_back(bay);
    for (GameObject* car : tagged_.cars)
        if (World::reachedActive(*car))
            scan_.cars.push_back(car);
    return scan_;
}

void Autopilot::feelKerbs(const vehicle::VehicleControl& truck) {
    onKerb_.resize(truck.wheels.size(), false);
    for (std::size_t i = 0; i < truck.wheels.size(); ++i) {
        const WheelCollider* wheel = truck.wheels[i].collider.get();
        WheelHit hit;
        const bool up = wheel && wheel->GetGroundHit(hit) && hit.collider &&
                        hit.collider->gameObject().compareTag("SideWalk");
        if (up && !onKerb_[i]) {
            ++current_->kerbs;
            const glm::vec3 p = truck.transform().position();
            engine_.trace().event("autopilot", {{"what", "kerb"},
                                                {"wheel", i},
                                                {"at", tenths(driver_.stats().distance)},
                                                {"position", {tenths(p.x), tenths(p.z)}}});
        }
        onKerb_[i] = up;
    }
}

void Autopilot::playLevel(const Sight& sight, double now, double dt) {
    closeDialogs();
    answerSecondChance();
    if (!sight.truck) {
        hands_.letGo();
        return;
    }
    vehicle::VehicleControl& truck = *sight.truck;
    const glm::vec3 position = truck.gameObject().transform().position();

    // A hand-over: stand in the bay until the next truck is the one in play.
    if (handOverFrom_) {
        if (handOverFrom_.get() == &truck) {
            driver_.holdStill(*sight.hud, now);
            return;
        }
        engine_.trace().event("autopilot",
                              {{"what", "handed over"}, {"truck", truck.gameObject().name()}});
        handOverFrom_ = nullptr;
    }
    for (GameObject* bay : sight.handOverBays) {
        if (std::find(handedOver_.begin(), handedOver_.end(), ObjectRef(bay)) != handedOver_.end())
            continue;
        const glm::vec3 d = bay->transform().position() - position;
        if (glm::length(glm::vec2{d.x, d.z}) < 12.0f) {
            handedOver_.emplace_back(bay);
            handOverFrom_ = &truck;
            engine_.trace().event("autopilot",
                                  {{"what", "hand-over"}, {"truck", truck.gameObject().name()}});
            driver_.holdStill(*sight.hud, now);
            return;
        }
    }

    if (!sight.checkpoint) {
        if (engine_.prefs().getInt(core::PrefKeys::FreeMode) == 1)
            roam(truck, sight, now, dt);
        else
            driver_.holdStill(*sight.hud, now);
        return;
    }
    if (goal_.get() != sight.checkpoint || truck_.get() != &truck || !driver_.hasPlan()) {
        goal_ = sight.checkpoint;
        truck_ = &truck;
        const glm::vec3 to = sight.checkpoint->transform().position();
        auto plan =
            planner_(engine_.world(), position, truck.gameObject().transform().forward(), to);
        if (!plan) {
            log::error("Autopilot: no route from the truck to " + sight.checkpoint->name());
            driver_.begin(planAlong({position, to}));
        } else {
            driver_.begin(std::move(*plan));
        }
    }
    driver_.drive(truck, *sight.hud, roadUsers(sight, dt), now, dt);
}

void Autopilot::roam(vehicle::VehicleControl& truck, const Sight& sight, double now, double dt) {
    const bool there = driver_.hasPlan() && driver_.remaining() < 3.0f && truck.speed < 1.0f;
    if (truck_.get() != &truck || !driver_.hasPlan() || there) {
        truck_ = &truck;
        TrafficNetwork* traffic = engine_.world().findObjectOfType<TrafficNetwork>();
        const traffic::LaneNetwork* network = traffic ? &traffic->lanes() : nullptr;
        const glm::vec3 from = truck.gameObject().transform().position();
        const glm::vec3 heading = truck.gameObject().transform().forward();
        std::optional<Plan> plan;
        // A road lane's middle well away from here; a few tries, then stand and try again.
        for (int attempt = 0; network && !network->lanes().empty() && attempt < 20 && !plan;
             ++attempt) {
            const auto& lanes = network->lanes();
            const traffic::Lane& lane = lanes[static_cast<std::size_t>(
                roamPicks_.range(0, static_cast<int>(lanes.size())))];
            if (lane.junction >= 0 || lane.length < 30.0f)
                continue;
            const glm::vec3 goal = network->pointAt(lane.id, lane.length * 0.5f);
            if (glm::length(goal - from) < 120.0f)
                continue;
            plan = planner_(engine_.world(), from, heading, goal);
            if (plan)
                engine_.trace().event("autopilot",
                                      {{"what", "roam"}, {"goal", lane.name}, {"n", ++roamGoals_}});
        }
        if (!plan) {
            driver_.holdStill(*sight.hud, now);
            return;
        }
        driver_.begin(std::move(*plan));
    }
    driver_.drive(truck, *sight.hud, roadUsers(sight, dt), now, dt);
}

void Autopilot::closeDialogs() {
    // The objective dialog at the start and any hint close with their OK, as a finger would.
    const double now = engine_.clock().realTime;
    if (lastDialogClick_ >= 0.0 && now - lastDialogClick_ < 0.5)
        return;
    if (hands_.click("OK")) {
        lastDialogClick_ = now;
        engine_.trace().event("autopilot", {{"what", "dialog closed"}});
    }
}

void Autopilot::answerSecondChance() {
    // The second chance after a red light pauses the game until it is answered: watch the ad
    // (the level goes on once it has been watched to the end), or, when no ad comes, decline.
    const GameObject* dialog = engine_.world().find("RewardedVideoDialog");
    if (!dialog || !dialog->activeInHierarchy()) {
        secondChanceAt_ = -1.0;
        return;
    }
    constexpr double kAdWait = 10.0;  // seconds of real time for the ad to come up and finish
    const double now = engine_.clock().realTime;
    if (secondChanceAt_ < 0.0) {
        if (hands_.click("Watch")) {
            secondChanceAt_ = now;
            engine_.trace().event("autopilot", {{"what", "second chance"}, {"answer", "watch"}});
        }
    } else if (now - secondChanceAt_ > kAdWait && hands_.click("Cross")) {
        secondChanceAt_ = -1.0;
        engine_.trace().event("autopilot", {{"what", "second chance"}, {"answer", "decline"}});
    }
}

bool Autopilot::stalled() {
    if (quitAt_ >= 0.0)
        return false;
    RunState state;
    state.scene = engine_.scenes().activeName();
    state.level = current_ ? current_->level : 0;
    const GameObject* goal = goal_.get();
    state.task = goal ? goal->name() : "";
    const vehicle::VehicleControl* truck = gameplay::GamePlay::vehicleControl(engine_);
    if (truck && truck->gameObject().activeInHierarchy())
        state.truck = truck->gameObject().transform().position();
    const double now = engine_.clock().realTime;
    if (!watchdog_.update(now, state))
        return false;
    // Say how the run looks, so the cause can be found from the log alone.
    std::string how = "screen \"" + state.scene + "\"";
    if (state.level)
        how += ", level " + std::to_string(state.level);
    if (!state.task.empty())
        how += ", driving to " + state.task;
    if (engine_.clock().timeScale <= 0.0)
        how += ", the game paused";
    for (const char* dialog : {"RewardedVideoDialog", "PauseDialog", "ObjectiveDialog"})
        if (const GameObject* o = engine_.world().find(dialog); o && o->activeInHierarchy())
            how += std::string(", ") + dialog + " open";
    if (state.truck) {
        char at[96];
        std::snprintf(at, sizeof at, ", the truck standing at (%.1f, %.1f) at %.1f km/h",
                      state.truck->x, state.truck->z, dd::vehicle::kmhOf(truck->speed));
        how += at;
        if (driver_.hasPlan())
            how += ", " + std::to_string(std::lround(driver_.remaining())) + " m to go";
        // What stands near it, as a driver would describe the jam.
        for (const Seen& s : seen_) {
            const glm::vec3 d = s.position - *state.truck;
            if (const GameObject* car = s.object.get();
                car && glm::length(glm::vec2{d.x, d.z}) < 20.0f) {
                std::snprintf(at, sizeof at, ", %s at (%.1f, %.1f)", car->name().c_str(),
                              s.position.x, s.position.z);
                how += at;
            }
        }
    }
    log::error("Autopilot: nothing has moved for " +
               std::to_string(static_cast<int>(Watchdog::kLimit)) + " s (" + how +
               "); the run is stopped");
    engine_.trace().event("autopilot", {{"what", "watchdog"}, {"state", how}});
    failed_ = true;
    hands_.letGo();
    engine_.quit();
    return true;
}

const std::vector<RoadUser>& Autopilot::roadUsers(const Sight& sight, double dt) {
    users_.clear();
    seenNow_.clear();
    for (GameObject* car : sight.cars) {
        RoadUser u;
        u.position = car->transform().position();
        u.transform = &car->transform();
        // Its speed from how far it moved since the last frame, as an eye judges it. The cars
        // come in the same order frame after frame, so its entry is usually at its own index.
        const std::size_t i = users_.size();
        const Seen* last = nullptr;
        if (i < seen_.size() && seen_[i].object.get() == car) {
            last = &seen_[i];
        } else {
            for (const Seen& s : seen_)
                if (s.object.get() == car)
                    last = &s;
        }
        if (last && dt > 0.0) {
            const glm::vec3 d = u.position - last->position;
            u.speed = glm::length(glm::vec2{d.x, d.z}) / static_cast<float>(dt);
        }
        users_.push_back(u);
        seenNow_.push_back({car, u.position});
    }
    seen_.swap(seenNow_);
    return users_;
}

void Autopilot::startReport() {
    LevelReport r;
    r.level = engine_.prefs().getInt(core::PrefKeys::LevelID);
    current_ = r;
    driver_.reset();
    goal_ = nullptr;
    truck_ = nullptr;
    handOverFrom_ = nullptr;
    handedOver_.clear();
    lastNow_ = engine_.clock().timeSinceLevelLoad();
    lastDialogClick_ = -1.0;
    engine_.trace().event("autopilot", {{"what", "level start"}, {"level", r.level}});
}

void Autopilot::endReport() {
    LevelReport r = *current_;
    current_.reset();
    hands_.letGo();
    r.result = engine_.prefs().getString(core::PrefKeys::GameOver);
    r.timeUsed = lastNow_;
    r.distance = driver_.stats().distance;
    r.topSpeed = driver_.stats().topSpeed;
    r.redStops = driver_.stats().redStops;
    r.livesLeft = livesSeen_;
    r.maxOffset = driver_.stats().maxOffset;
    reports_.push_back(r);
    engine_.trace().event("autopilot", {{"what", "level"},
                                        {"level", r.level},
                                        {"result", r.result},
                                        {"time", tenths(r.timeUsed)},
                                        {"budget", tenths(r.budget)},
                                        {"distance", tenths(r.distance)},
                                        {"topSpeed", tenths(r.topSpeed)},
                                        {"redStops", r.redStops},
                                        {"lives", r.livesLeft},
                                        {"kerbs", r.kerbs},
                                        {"offset", std::round(r.maxOffset * 100.0) / 100.0}});
    // The run goes on to the next level unless it was the one asked for, the last, or failed;
    // the result screen gets a moment to record its own events first.
    const bool complete = r.result == "LevelComplete";
    if (complete)
        nextLevel_ = r.level + 1;
    if (demo_) {
        // The demo is over: back to the main menu, the controls the player's again.
        demo_ = false;
        standby_ = true;
        engine_.scenes().load("MainMenu");
        return;
    }
    if (!complete || options_.level || r.level >= 10) {
        if (!complete)
            log::info("Autopilot stops: level " + std::to_string(r.level) + " ended with " +
                      r.result);
        // The result screen stays up a moment for whoever watches in the window; a headless
        // run of one level has nobody to show it to.
        if (options_.quitAtEnd)
            quitAt_ = engine_.clock().realTime + (options_.level && !options_.label ? 0.0 : 1.5);
    }
}

void Autopilot::showLabel() {
    // Called each frame, so the label is made again whenever the world has no object of that name.
    if (standby_ || engine_.world().find(kLabel))
        return;
    GameObject& o = engine_.world().createObject(kLabel);
    auto& rect = o.addComponent<RectTransform>();
    // Bottom centre, under the dial's lower edge, clear of the menus' titles.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1.0f};
    rect.size = {160.0f, 22.0f};
    // The anchor and pivot sit at the bottom edge, and the negative y lifts the label 2 units
    // above it.
    rect.offset = {0.0f, -2.0f};
    auto& text = o.addComponent<Text>();
    text.text = "AUTOPILOT";
    text.fontSize = 16.0f;
    text.color = Color{1.0f, 0.85f, 0.1f, 1.0f};
}

}  // namespace dd::autopilot
