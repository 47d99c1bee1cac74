#include "platform/traffic/waypoint_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/traffic/footprint.h"
#include "platform/traffic/vehicle_lookup.h"

namespace dd {
namespace {
constexpr float kTurnRate = 6.0f;  // how briskly a vehicle swings round to its new heading, 1/s
constexpr float kAccel = 1.5f;     // m/s² moving off
constexpr float kBrake = 4.0f;     // m/s² braking for what is ahead
constexpr float kMargin = 0.5f;   // metres either side of its own width that it keeps clear

// What a scripted vehicle keeps clear of: where the players' vehicles and the other cars
// stand this physics step, as footprints. Every follower asks every step, so the objects are
// looked up again only when the hierarchy or a tag changed (whether each is active is read
// every step), and their footprints once a step (and only for a box whose transform or sizes
// changed: see KeptPrint).
struct Vehicle {
    GameObject* object;
    traffic::Footprint print;
};
// This step's vehicles in order of their footprints' x, so that a follower tests only those
// within reach of its way ahead (a town with 200 cars has 200 to pass over otherwise).
struct Around {
    std::vector<Vehicle> byX;
    float widest = 0.0f;            // the largest half length plus half width among them, metres
    std::vector<Vehicle> unplaced;  // footprints with a NaN or infinite number: tested always
};
// A vehicle's box with its footprint kept: a car standing at a light keeps its footprint
// from step to step, and one driving straight has only its centre worked out again.
struct KeptPrint {
    GameObject* object;
    const BoxCollider* box;
    traffic::KeptFootprint print;
};

const Around& vehiclesIn(Engine& engine) {
    struct Cache {
        const World* world = nullptr;
        std::uint64_t revision = 0;
        long long step = -1;
        std::vector<KeptPrint> boxes;
        Around vehicles;
    };
    thread_local Cache cache;  // each game runs on its own thread (the career test runs two)
    const World& world = engine.world();
    if (cache.world != &world || cache.revision != GameObject::hierarchyRevision()) {
        cache.world = &world;
        cache.revision = GameObject::hierarchyRevision();
        cache.boxes.clear();
        for (const std::string tag : {"Player", "TrafficCar"})
            for (GameObject* o : traffic::taggedObjects(world, tag))
                for (const BoxCollider* box : traffic::boxesUnder(*o))
                    cache.boxes.push_back({o, box, {}});
        cache.step = -1;
    }
    if (cache.step != engine.clock().fixedSteps) {
        cache.step = engine.clock().fixedSteps;
        Around& around = cache.vehicles;
        around.byX.clear();
        around.unplaced.clear();
        around.widest = 0.0f;
        for (KeptPrint& k : cache.boxes) {
            if (!traffic::isSolidAndActive(*k.box))
                continue;
            const traffic::Footprint& print = k.print.of(*k.box);
            const float reach = print.halfLength + print.halfWidth;
            const bool placed = std::isfinite(print.centre.x) && std::isfinite(print.centre.y) &&
                                std::isfinite(reach);
            (placed ? around.byX : around.unplaced).push_back({k.object, print});
            if (placed)
                around.widest = std::max(around.widest, reach);
        }
        std::sort(around.byX.begin(), around.byX.end(), [](const Vehicle& a, const Vehicle& b) {
            return a.print.centre.x < b.print.centre.x;
        });
    }
    return cache.vehicles;
}

bool isInside(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root)
            return true;
    return false;
}
}  // namespace

bool WaypointFollower::wayAheadBlocked(glm::vec3 position, glm::vec3 heading) const {
    // The road ahead of its front bumper for as far as it needs to stop and keep clear, a
    // little wider than itself: anything with its footprint in there is in the way (a car
    // ahead in its lane, one pulling into it or turning across it).
    const glm::vec2 h = glm::normalize(glm::vec2{heading.x, heading.z});
    float halfLength = 2.5f, halfWidth = 1.0f;
    for (const BoxCollider* box : traffic::boxesUnder(gameObject())) {
        if (!traffic::isSolidAndActive(*box))
            continue;
        const glm::vec2 half = traffic::halfSizesOf(*box);  // its own size, not its place
        halfLength = half.x;
        halfWidth = half.y;
        break;
    }
    const float reach = keepClear + v_ * v_ / (2.0f * kBrake);
    traffic::Footprint ahead;
    ahead.forward = h;
    ahead.halfLength = reach * 0.5f;
    ahead.halfWidth = halfWidth + kMargin;
    ahead.centre = glm::vec2{position.x, position.z} + h * (halfLength + reach * 0.5f);
    const auto inTheWay = [&](const Vehicle& o) {
        return traffic::overlaps(ahead, o.print) && !isInside(o.object->transform(), transform());
    };
    const Around& around = vehiclesIn(engine());
    // A footprint whose centre is farther off in x than both reaches (and a metre for rounding)
    // cannot overlap: overlaps() turns it away at its first test.
    const float reachX = ahead.halfLength + ahead.halfWidth + around.widest + 1.0f;
    const float fromX = ahead.centre.x - reachX, toX = ahead.centre.x + reachX;
    auto it = std::lower_bound(around.byX.begin(), around.byX.end(), fromX,
                               [](const Vehicle& v, float x) { return v.print.centre.x < x; });
    // (With no number for the way's place or length, every vehicle is tested: a NaN bound
    // stops neither the search nor the walk.)
    for (; it != around.byX.end() && !(it->print.centre.x > toX); ++it)
        if (inTheWay(*it))
            return true;
    for (const Vehicle& o : around.unplaced)
        if (inTheWay(o))
            return true;
    return false;
}

int WaypointPath::count() const {
    return transform().childCount();
}

glm::vec3 WaypointPath::waypoint(int i) const {
    return transform().child(i)->position();
}

void WaypointFollower::onEnable() {
    if (begun_ || !path)
        return;
    begun_ = true;
    target_ = startIndex;
}

void WaypointFollower::fixedUpdate() {
    const WaypointPath* p = path.get();
    if (!p || finished_ || p->count() < 2)
        return;
    const float cruise = speed > 0.0f ? speed : p->speed;
    const float dt = static_cast<float>(Clock::kFixedStep);
    Transform& t = transform();
    glm::vec3 pos = t.position();
    glm::vec3 heading(0.0f);
    const glm::vec3 toGoal = p->waypoint(target_) - pos;
    if (!launched_) {
        launched_ = true;
        v_ = cruise;  // enabled, it is on its way at once
    }
    const bool blocked = glm::length(glm::vec2{toGoal.x, toGoal.z}) > 1e-4f &&
                         keepClear > 0.0f &&
                         // Along its heading, and round the bend toward its next waypoint.
                         (wayAheadBlocked(pos, t.forward()) || wayAheadBlocked(pos, toGoal));
    v_ = blocked ? std::max(0.0f, v_ - kBrake * dt) : std::min(cruise, v_ + kAccel * dt);
    float travel = v_ * dt;
    if (travel <= 0.0f)
        return;
    // Several waypoints may be passed in one step when they are close together.
    for (int guard = 0; travel > 0.0f && guard < p->count() * 2; ++guard) {
        const glm::vec3 goal = p->waypoint(target_);
        const glm::vec3 d = goal - pos;
        const float dist = glm::length(d);
        if (dist > 1e-4f)
            heading = d / dist;
        if (dist > travel) {
            pos += heading * travel;
            break;
        }
        pos = goal;
        travel -= dist;
        const int last = p->count() - 1;
        const int next = target_ + direction_;
        if (next >= 0 && next <= last) {
            target_ = next;
        } else if (p->end == WaypointEnd::Loop) {
            target_ = 0;
        } else if (p->end == WaypointEnd::Return) {
            direction_ = -direction_;
            target_ += direction_;
        } else {
            finished_ = true;
            break;
        }
    }
    t.setPosition(pos);
    glm::vec3 flat(heading.x, 0.0f, heading.z);
    if (glm::length(flat) > 1e-4f) {
        const glm::quat want = math::lookRotation(glm::normalize(flat));
        t.setRotation(math::slerp(
            t.rotation(), want, std::min(1.0f, kTurnRate * static_cast<float>(Clock::kFixedStep))));
    }
}

static const Register<WaypointPath> registerWaypointPath("WaypointPath", [](auto& t) {
    t.field("speed", &WaypointPath::speed);
    t.field("end", &WaypointPath::end);
    t.check([](const WaypointPath& p) -> FieldProblem {
        if (p.count() < 2)
            return {"waypoints", "a path needs at least two waypoints (its children); it has " +
                                     std::to_string(p.count())};
        if (p.speed <= 0.0f)
            return {"speed", "must be above 0 (metres per second)"};
        return {};
    });
});

static const Register<WaypointFollower> registerWaypointFollower("WaypointFollower", [](auto& t) {
    t.field("path", &WaypointFollower::path);
    t.field("speed", &WaypointFollower::speed);
    t.field("startIndex", &WaypointFollower::startIndex);
    t.field("keepClear", &WaypointFollower::keepClear);
    t.check([](const WaypointFollower& f) -> FieldProblem {
        if (!f.path)
            return {"path", "a follower needs its WaypointPath"};
        if (f.startIndex < 0 || f.startIndex >= f.path->count())
            return {"startIndex", "no waypoint " + std::to_string(f.startIndex) + " on the path"};
        return {};
    });
});

}  // namespace dd
