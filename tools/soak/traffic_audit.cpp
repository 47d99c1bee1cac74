#include "tools/soak/traffic_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/game_play.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/traffic/footprint.h"
#include "platform/traffic/traffic_network.h"
#include "platform/traffic/waypoint_follower.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace dd::soak {

namespace {

using traffic::Footprint;
using traffic::overlaps;
using traffic::solidFootprints;

glm::vec2 xz(glm::vec3 v) {
    return {v.x, v.z};
}

/// Whether the ground under a point is the road: a ray straight down from above the kerbs
/// meets a collider tagged "Road" first, not a block's kerb ("SideWalk") or anything else.
/// (Before the town's colliders have joined the physics world, nothing is hit: not a fault.)
bool onRoad(Engine& engine, glm::vec2 p) {
    physics::RayHit hit;
    Collider* collider = nullptr;
    // From just above the kerbs and below the cars' bodies (which stand 0.3 m clear of the
    // ground), so only the ground itself is in the way.
    if (!engine.physics().raycast({p.x, 0.25f, p.y}, {0.0f, -1.0f, 0.0f}, 1.0f,
                                  physics::kAllLayers, hit, &collider) ||
        !collider)
        return true;
    return collider->gameObject().compareTag("Road");
}

constexpr std::size_t kKept = 10;

/// "Car3 at (x, z) at 12.3 s" for the log of what went wrong.
std::string describe(Engine& engine, const GameObject* o, const Footprint& f) {
    char text[128];
    std::snprintf(text, sizeof text, "%s at (%.1f, %.1f) at %.1f s", o ? o->name().c_str() : "the truck",
                  f.centre.x, f.centre.y, engine.clock().timeSinceLevelLoad());
    return text;
}

}  // namespace

void TrafficAudit::look(Engine& engine) {
    const long long step = engine.clock().fixedSteps;
    if (step == lastStep_)
        return;
    lastStep_ = step;
    World& world = engine.world();
    TrafficNetwork* network = world.findObjectOfType<TrafficNetwork>();
    const traffic::TrafficSim* sim = network ? network->simulation() : nullptr;
    if (!sim)
        return;

    // Braking, from each car's speed now and at the last look.
    const auto& cars = sim->cars();
    const double dt = lastSimTime_ >= 0.0 ? sim->time() - lastSimTime_ : 0.0;
    lastSimTime_ = sim->time();
    lastSpeed_.resize(cars.size(), -1.0f);
    lastRespawns_.resize(cars.size(), -1);
    for (const traffic::Car& car : cars) {
        const std::size_t i = static_cast<std::size_t>(car.id);
        if (dt > 0.0 && lastSpeed_[i] >= 0.0f && lastRespawns_[i] == car.respawns) {
            const float brake = (lastSpeed_[i] - car.v) / static_cast<float>(dt);
            if (brake > kMaxBrake + 1e-3f) {
                ++counts_.hardBrakeSteps;
                counts_.uncountedHard += !car.emergency;
            }
            if (!car.emergency)
                counts_.worstBrake = std::max(counts_.worstBrake, brake);
        }
        lastSpeed_[i] = car.v;
        lastRespawns_[i] = car.respawns;
    }
    counts_.emergencyStops = sim->emergencyStops();

    // Footprints: the AI cars from the simulation, the scripted vehicles and the truck from
    // their solid colliders.
    struct Body {
        std::uintptr_t key;
        int kind;  // 0 AI car, 1 scripted, 2 truck
        Footprint print;
    };
    std::vector<Body> bodies;
    for (const TrafficNetwork::CarView& v : network->cars()) {
        const traffic::Car& car = cars[bodies.size()];
        Footprint f;
        f.centre = xz(v.position);
        f.forward = glm::normalize(xz(v.forward));
        f.halfLength = car.length * 0.5f;
        f.halfWidth = car.width * 0.5f;
        bodies.push_back({reinterpret_cast<std::uintptr_t>(v.object), 0, f});
        ++counts_.carSteps;
        const auto corners = f.corners();
        const std::size_t i = bodies.size() - 1;
        offRoad_.resize(cars.size(), false);
        const bool off = !std::all_of(corners.begin(), corners.end(),
                                      [&](glm::vec2 c) { return onRoad(engine, c); });
        if (off) {
            ++counts_.offRoadSteps;
            if (!offRoad_[i] && counts_.firstOffRoad.size() < kKept)
                counts_.firstOffRoad.push_back(describe(engine, v.object, f) + " on lane " +
                                               sim->network().lane(v.lane).name);
        }
        offRoad_[i] = off;
    }
    for (GameObject* o : world.findAllWithTag("TrafficCar")) {
        const WaypointFollower* f = o->getComponent<WaypointFollower>();
        if (!f)
            continue;
        for (const Footprint& print : solidFootprints(*o))
            bodies.push_back({reinterpret_cast<std::uintptr_t>(o), 1, print});
    }
    if (const VehicleControl* truck = GamePlay::vehicleControl(engine);
        truck && truck->gameObject().activeInHierarchy())
        for (const Footprint& print : solidFootprints(truck->gameObject()))
            bodies.push_back({reinterpret_cast<std::uintptr_t>(truck), 2, print});

    std::map<std::pair<std::uintptr_t, std::uintptr_t>, bool> now;
    for (std::size_t a = 0; a < bodies.size(); ++a) {
        for (std::size_t b = a + 1; b < bodies.size(); ++b) {
            const Body& p = bodies[a];
            const Body& q = bodies[b];
            if (p.key == q.key || (p.kind != 0 && q.kind != 0 && (p.kind == 2) == (q.kind == 2)))
                continue;  // one vehicle's own boxes; scripted with scripted
            if (!overlaps(p.print, q.print))
                continue;
            const auto key = std::minmax(p.key, q.key);
            if (now.count(key))
                continue;
            now[key] = true;
            if (touching_.count(key))
                continue;
            const int kinds = (1 << p.kind) | (1 << q.kind);
            if (counts_.firstContacts.size() < kKept)
                counts_.firstContacts.push_back(
                    describe(engine, reinterpret_cast<const GameObject*>(p.kind == 2 ? 0 : p.key), p.print) +
                    " with " +
                    describe(engine, reinterpret_cast<const GameObject*>(q.kind == 2 ? 0 : q.key), q.print));
            if (kinds == 1)
                ++counts_.aiWithAi;
            else if (kinds == 3)
                ++counts_.aiWithScripted;
            else if (kinds == 5)
                ++counts_.aiWithTruck;
            else
                ++counts_.scriptedWithTruck;
        }
    }
    touching_ = std::move(now);
}

}  // namespace dd::soak
