/*
 * Joins the scene to the traffic simulation. The lanes, junctions and light heads become a
 * LaneNetwork, a TrafficSim drives numbered cars over it, and the car models in the scene are
 * placed from the poses it gives. lanes() builds the network on first request, so it can be asked
 * for before start(), which then fills the simulation and builds the models. Each physics step
 * reports obstacles, steps the cars and places them, in that order, while update() only rolls
 * wheels. Models and wheel angles are indexed by car id, which holds because the simulation
 * numbers its cars by their place in its list and respawns them under the same id.
 */
#include "platform/traffic/traffic_network.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_components.h"
#include "platform/traffic/same_bits.h"
#include "platform/traffic/traffic_lanes.h"
#include "platform/traffic/traffic_lights.h"
#include "platform/traffic/vehicle_lookup.h"
#include "platform/traffic/waypoint_follower.h"

namespace dd {
namespace {

constexpr int kPlayerSearchSteps = 25;  // the player's vehicles are looked up twice a second
constexpr float kObstacleEnds = 2.0f;   // metres past a vehicle's bumpers that a lane still counts
constexpr float kObstacleReach = 1.2f;  // metres beside a vehicle's side that a lane still counts

// Xors in each byte and then multiplies, so the order of the characters matters and a given path
// hashes alike on every run, which std::hash does not promise. The loop reads unsigned char so
// that bytes above 127 are not sign-extended.
std::uint64_t hashOf(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

const traffic::LaneNetwork& TrafficNetwork::lanes() {
    if (!built_)
        build();
    return *network_;
}

void TrafficNetwork::build() {
    // Set before the work, so bad data is reported once and not again at each call of lanes().
    built_ = true;
    // An empty network stands in from the start: the early return below must leave something for
    // lanes() to dereference.
    network_ = std::make_unique<traffic::LaneNetwork>();
    const std::vector<TrafficLane*> lanes = gameObject().getComponentsInChildren<TrafficLane>(true);
    std::map<const TrafficLane*, int> laneIds;
    // All lanes get their ids before any is described, because `next` may name a lane that comes
    // later in the list. The id is the index in this list, and the descriptions are pushed in the
    // same order.
    for (std::size_t i = 0; i < lanes.size(); ++i)
        laneIds[lanes[i]] = static_cast<int>(i);
    std::map<const TrafficJunction*, int> junctionIds;
    std::vector<traffic::JunctionDesc> junctions;
    std::map<const TrafficLightHead*, int> headIds;
    std::vector<traffic::LaneDesc> descs;
    const SceneManager& scenes = engine().scenes();
    const std::string file =
        scenes.activeName().empty() ? "the scene" : scenes.fileOf(scenes.activeName());
    for (const TrafficLane* lane : lanes) {
        traffic::LaneDesc d;
        d.name = lane->gameObject().path();
        for (glm::vec3 p : lane->points)
            d.points.push_back(lane->transform().transformPoint(p));
        d.speedLimit = lane->speedLimit;
        for (const auto& next : lane->next) {
            // An empty reference gives a null pointer, which is no key in the map, so it ends in
            // the same error as a lane outside this network.
            auto it = laneIds.find(next.get());
            if (it == laneIds.end()) {
                log::error(file + ": object \"" + d.name +
                           "\", field \"TrafficLane.next\": the lane it continues into is not "
                           "under the TrafficNetwork \"" +
                           gameObject().path() + "\"; traffic is off");
                return;
            }
            d.next.push_back(it->second);
        }
        if (const TrafficJunction* j = lane->junction.get()) {
            // Junctions are numbered as lanes first mention them. The first turn path of a
            // junction adds it, say as 0; emplace then leaves the entry alone for the next path,
            // which reads the same 0.
            auto [it, added] = junctionIds.emplace(j, static_cast<int>(junctions.size()));
            if (added)
                junctions.push_back(
                    {j->gameObject().path(), j->transform().position(), j->radius,
                     j->gameObject().getComponent<TrafficLightController>() != nullptr});
            d.junction = it->second;
        }
        d.stop = lane->stop;
        if (const TrafficLightHead* h = lane->lightHead.get()) {
            // Numbered in the same way as junctions, but straight into heads_, whose index is what
            // the signal source below is asked with.
            auto [it, added] = headIds.emplace(h, static_cast<int>(heads_.size()));
            if (added)
                heads_.emplace_back(h);
            d.lightHead = it->second;
        }
        descs.push_back(std::move(d));
    }
    std::string error;
    network_ =
        std::make_unique<traffic::LaneNetwork>(std::move(descs), std::move(junctions), &error);
    if (!error.empty()) {
        log::error(file + ": TrafficNetwork \"" + gameObject().path() + "\": " + error);
        // A refused network is replaced by an empty one, so callers still get a valid reference
        // and start() finds no lanes to populate.
        network_ = std::make_unique<traffic::LaneNetwork>();
        return;
    }
    // Cars read the controller itself, so they and the lamps agree within every step.
    network_->setSignalSource([heads = heads_](int h) {
        const TrafficLightHead* head = heads[static_cast<std::size_t>(h)].get();
        // A head or controller that is gone reads as red, so its cars are held at the line.
        const TrafficLightController* c = head ? head->controller.get() : nullptr;
        return c ? c->signal(head->group) : traffic::Signal::Red;
    });
}

void TrafficNetwork::start() {
    const traffic::LaneNetwork& net = lanes();
    findPlayers();
    // Mixing in the object's path gives two networks in one run different sequences, while the
    // same seed and path give the same one again.
    const std::uint64_t seed = engine().options().seed ^ hashOf(gameObject().path());
    colour_ = static_cast<int>(seed % 97);
    sim_ = std::make_unique<traffic::TrafficSim>(net, seed);
    sim_->setStuckLimit(stuckRespawn);
    sim_->setVisibility([this](glm::vec3 p) { return inSight(p); });
    // Reported before populate(), whose search for a free spot also tests obstacles: no car is
    // then set down on a player's vehicle.
    sim_->setObstacles(playerObstacles());
    if (net.lanes().empty())
        return;
    // The order is car, van, bus. With weights 6, 3 and 1 a number is drawn from 0 to 10: below 6
    // makes a car, below 9 a van, anything else a bus.
    const int placed = sim_->populate(population, {mix.x, mix.y, mix.z});
    if (placed < population)
        log::error("TrafficNetwork \"" + gameObject().path() + "\": room for only " +
                   std::to_string(placed) + " of " + std::to_string(population) + " cars");
    buildModels();
}

void TrafficNetwork::buildModels() {
    if (!carsRoot_) {
        GameObject& root = engine().world().createObject("Cars");
        root.transform().setParent(&transform(), false);
        carsRoot_ = root.ref();
    }
    // Starts after the models already there, so addCar() can call this again: with 20 models and
    // 21 cars only number 20 is built. Pushing in list order is what keeps a model's index equal
    // to its car's id.
    for (std::size_t i = models_.size(); i < sim_->cars().size(); ++i) {
        const traffic::Car& car = sim_->cars()[i];
        models_.push_back(traffic::buildCarModel(engine().world(), carsRoot_->transform(), car.kind,
                                                 car.id, colour_));
        colour_ += 3;
    }
    wheelTurn_.resize(models_.size(), 0.0f);
    // Places new cars at once; otherwise they would wait for the next physics step to reach their
    // lane.
    placeCars();
}

bool TrafficNetwork::addCar(traffic::VehicleKind kind, int lane, float s) {
    // The lane is range-checked here because spawn() looks it up before any test of its own.
    // spawn() then refuses turn paths, occupied spots and an `s` shorter than the vehicle: a bus
    // of 10.5 m needs at least 10.5.
    if (!sim_ || lane < 0 || lane >= static_cast<int>(network_->lanes().size()) ||
        !sim_->spawn(kind, lane, s))
        return false;
    buildModels();
    return true;
}

void TrafficNetwork::findPlayers() {
    // This also drops the obstacles and components kept with each vehicle, so whatever was kept is
    // worked out afresh after each search.
    players_.clear();
    // The player's vehicles, and the scripted vehicles (the cars cannot know their way either,
    // and a kinematic van overlaps a car as if it were not there), waiting to set off or not.
    const World& world = engine().world();
    std::vector<GameObject*> found;
    for (GameObject* o : traffic::taggedObjects(world, "Player"))
        if (o->activeInHierarchy())
            found.push_back(o);
    // scripted_ holds plain pointers, so it is gathered again whenever the hierarchy has changed,
    // before anything reads it.
    if (scriptedRevision_ != GameObject::hierarchyRevision()) {
        scriptedRevision_ = GameObject::hierarchyRevision();
        scripted_.clear();
        for (GameObject* o : traffic::taggedObjects(world, "TrafficCar"))
            if (o->getComponent<WaypointFollower>())
                scripted_.push_back(o);
    }
    // Activity is asked at each search and not when the list is gathered, so a scripted vehicle
    // switched on later joins in.
    for (GameObject* o : scripted_)
        if (o->activeInHierarchy())
            found.push_back(o);
    for (GameObject* o : found) {
        GameObject& root = bodyRoot(*o);
        // Several tagged objects can share one body root; counting it twice would report the same
        // obstacles twice.
        if (std::any_of(players_.begin(), players_.end(),
                        [&](const Player& p) { return p.root.get() == &root; }))
            continue;
        Player p;
        p.root = root.ref();
        // The footprint along the vehicle's own axes, from its solid colliders.
        bool any = false;
        for (const BoxCollider* box : traffic::boxesUnder(root)) {
            if (!traffic::isSolidAndActive(*box))
                continue;
            for (float sz : {-0.5f, 0.5f}) {
                for (float sx : {-0.5f, 0.5f}) {
                    const glm::vec3 corner = box->center + box->size * glm::vec3(sx, 0.0f, sz);
                    const glm::vec3 local = root.transform().inverseTransformPoint(
                        box->transform().transformPoint(corner));
                    // The first corner replaces the default footprint instead of widening it. A
                    // box from -1.5 to 2.5 would otherwise be stretched to the default -3 to 3. A
                    // vehicle without a solid, active box keeps the defaults.
                    if (!any) {
                        p.rear = p.front = local.z;
                        p.halfWidth = std::abs(local.x);
                        any = true;
                    }
                    p.rear = std::min(p.rear, local.z);
                    p.front = std::max(p.front, local.z);
                    // The width is kept symmetrical about the root: corners at -0.8 and 1.1 give a
                    // half width of 1.1.
                    p.halfWidth = std::max(p.halfWidth, std::abs(local.x));
                }
            }
        }
        players_.push_back(p);
    }
    stepsToPlayerSearch_ = kPlayerSearchSteps;
}

std::vector<traffic::Obstacle> TrafficNetwork::playerObstacles() const {
    std::vector<traffic::Obstacle> out;
    const traffic::LaneNetwork& net = *network_;
    for (const Player& p : players_) {
        const GameObject* root = p.root.get();
        // The list can be up to 25 steps old, so a vehicle may have been destroyed or switched off
        // since it was found.
        if (!root || !root->activeInHierarchy())
            continue;
        const Transform& t = root->transform();
        const glm::vec3 fwd = t.forward();
        if (p.parts.revision != GameObject::hierarchyRevision()) {
            p.parts.revision = GameObject::hierarchyRevision();
            p.parts.body = root->getComponent<Rigidbody>();
            p.parts.follower = root->getComponent<WaypointFollower>();
        }
        const Rigidbody* body = p.parts.body;
        const WaypointFollower* follower = p.parts.follower;
        // A follower's own speed along the heading takes precedence over the body's velocity. With
        // neither, the vehicle counts as standing.
        const glm::vec3 vel = follower ? fwd * follower->currentSpeed()
                              : body   ? body->velocity()
                                       : glm::vec3(0.0f);
        const glm::vec3 position = t.position();
        // A vehicle standing where it stood last step (a scripted van waiting to set off, the
        // truck parked) covers the same stretches of the same lanes: the look-ups are kept.
        if (p.kept.valid && p.kept.position == position && p.kept.forward == fwd &&
            p.kept.velocity == vel) {
            out.insert(out.end(), p.kept.obstacles.begin(), p.kept.obstacles.end());
            continue;
        }
        // Marks where this vehicle's obstacles begin in the shared list, so that only its own are
        // kept below.
        const std::size_t first = out.size();
        // The lanes under the vehicle's box, with room for a car's half width and a margin to
        // either side and a little more past its bumpers: a truck across a lane at an angle
        // covers more of it than its middle line does.
        const glm::vec3 middle = position + fwd * ((p.rear + p.front) * 0.5f);
        // The root need not be the middle: with rear -2 and front 4 the box is centred 1 m ahead
        // of it and is 3 m to either end. The heading is normalised again because dropping its
        // height shortens it on a slope.
        const traffic::Footprint box{{middle.x, middle.z},
                                     glm::normalize(glm::vec2{fwd.x, fwd.z}),
                                     (p.front - p.rear) * 0.5f, p.halfWidth};
        for (const traffic::LaneSpan& span : net.under(box, kObstacleReach, kObstacleEnds)) {
            // Only the part of the velocity along the lane counts: 10 m/s at 60 degrees to it
            // gives 5. A vehicle crossing squarely or coming the other way counts as standing,
            // since cars behind it must not expect it to draw away.
            const float along = glm::dot(vel, net.directionAt(span.lane, span.fromS));
            out.push_back({span.lane, span.fromS, span.toS, std::max(along, 0.0f)});
        }
        p.kept.valid = true;
        p.kept.position = position;
        p.kept.forward = fwd;
        p.kept.velocity = vel;
        p.kept.obstacles.assign(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
    return out;
}

// The simulation asks this of each spot it considers for a respawn. It is a test of distance
// alone, so a point behind the camera counts too. Squares are compared to spare the root: at 60 m
// the limit is 3600, and a point 50 m off gives 2500 and is in sight.
bool TrafficNetwork::inSight(glm::vec3 p) const {
    const float reach2 = hideDistance * hideDistance;
    for (const Player& pl : players_) {
        const GameObject* root = pl.root.get();
        if (root && root->activeInHierarchy()) {
            const glm::vec3 d = root->transform().position() - p;
            if (glm::dot(d, d) < reach2)
                return true;
        }
    }
    if (const Camera* cam = mainCamera(engine().world())) {
        const glm::vec3 d = cam->transform().position() - p;
        if (glm::dot(d, d) < reach2)
            return true;
    }
    return false;
}

void TrafficNetwork::fixedUpdate() {
    if (!sim_)
        return;
    // findPlayers() sets the counter back to kPlayerSearchSteps, so the search runs on every 25th
    // step.
    if (--stepsToPlayerSearch_ <= 0)
        findPlayers();
    // Must come before step(), which files the obstacles on their lanes before any car decides
    // what to do.
    sim_->setObstacles(playerObstacles());
    sim_->step(static_cast<float>(Clock::kFixedStep));
    placeCars();
}

void TrafficNetwork::placeCars() {
    for (const traffic::Car& car : sim_->cars()) {
        traffic::CarModel& m = models_[static_cast<std::size_t>(car.id)];
        // A standing car keeps its pose: its body and colliders need no update either.
        if (car.v == 0.0f && m.placed && car.respawns == m.placedRespawns)
            continue;
        m.placed = true;
        m.placedRespawns = car.respawns;
        Transform& t = m.root->transform();
        glm::vec3 centre, forward;
        sim_->pose(car, centre, forward);
        t.setPosition(centre);
        // The same heading under the same parents turns it to the rotation it has already.
        const std::uint64_t parentChain = t.parent() ? t.parent()->chainRevision() : 0;
        // Comparing the rotation as well catches a body that something else has turned since it
        // was last placed. The position has been set by now either way.
        if (traffic::sameBits(forward, m.placedForward) && parentChain == m.placedParentChain &&
            traffic::sameBits(t.localRotation(), m.placedRotation))
            continue;
        t.setRotation(math::lookRotation(forward));
        m.placedForward = forward;
        // Read back from the transform, not taken from lookRotation(), because the next comparison
        // is with the local rotation.
        m.placedRotation = t.localRotation();
        m.placedParentChain = t.parent() ? t.parent()->chainRevision() : 0;
    }
}

void TrafficNetwork::update() {
    if (!sim_)
        return;
    // Wheels roll with the car: visual only, once a frame.
    const float dt = static_cast<float>(engine().clock().deltaTime);
    for (const traffic::Car& car : sim_->cars()) {
        if (car.v == 0.0f)
            continue;
        const std::size_t i = static_cast<std::size_t>(car.id);
        traffic::CarModel& m = models_[i];
        // Distance over radius is the angle in radians: 10 m/s for 0.02 s on a 0.4 m wheel turns
        // it by 0.5. Wrapping at a full turn keeps the number small, so small steps are not lost
        // to float rounding on a long drive.
        wheelTurn_[i] = std::fmod(wheelTurn_[i] + car.v * dt / m.wheelRadius, 6.2831853f);
        const glm::quat spin = glm::angleAxis(wheelTurn_[i], glm::vec3(1.0f, 0.0f, 0.0f));
        for (Transform* w : m.wheels)
            w->setLocalRotation(spin);
    }
}

std::vector<TrafficNetwork::CarView> TrafficNetwork::cars() const {
    std::vector<CarView> out;
    if (!sim_)
        return out;
    for (const traffic::Car& car : sim_->cars()) {
        CarView v{};
        sim_->pose(car, v.position, v.forward);
        v.speed = car.v;
        v.lane = car.path[0];
        v.kind = car.kind;
        // Each car has a model here because start() and addCar() both call buildModels() after
        // adding cars.
        v.object = models_[static_cast<std::size_t>(car.id)].root;
        out.push_back(v);
    }
    return out;
}

namespace traffic {
// Asking can build the network, so this works before the component has started. Bad lane data
// gives an empty network, not nullptr.
const LaneNetwork* activeNetwork(World& world) {
    TrafficNetwork* n = world.findObjectOfType<TrafficNetwork>();
    return n ? &n->lanes() : nullptr;
}
}  // namespace traffic

static const Register<TrafficNetwork> registerTrafficNetwork("TrafficNetwork", [](auto& t) {
    t.field("population", &TrafficNetwork::population);
    t.field("mix", &TrafficNetwork::mix);
    t.field("stuckRespawn", &TrafficNetwork::stuckRespawn);
    t.field("hideDistance", &TrafficNetwork::hideDistance);
    t.check([](const TrafficNetwork& n) -> FieldProblem {
        if (n.population < 0)
            return {"population", "cannot be negative"};
        // Three zero weights pass: populate() then makes every vehicle a car.
        if (n.mix.x < 0.0f || n.mix.y < 0.0f || n.mix.z < 0.0f)
            return {"mix", "weights cannot be negative"};
        return {};
    });
});

}  // namespace dd
