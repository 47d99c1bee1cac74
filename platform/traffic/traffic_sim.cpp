#include "platform/traffic/traffic_sim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/traffic/same_bits.h"

namespace dd::traffic {
namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr float kHardMargin = 0.5f;        // metres a car never closes below, whatever happens
constexpr float kLineSetback = 1.0f;       // metres before a closed line where cars come to rest
constexpr float kGiveWayReach = 6.0f;      // metres from a give-way line where a car may go
constexpr float kPriorityGap = 4.0f;       // seconds a give-way car leaves to priority traffic
constexpr double kGiveWayPatience = 20.0;  // seconds at a give-way line after which the cars
                                           // on the priority road that can still stop let it in
constexpr float kRedCommitBrake = 5.0f;    // m/s²: a car holding its path that would need more
                                           // than this to stop at red carries on through
constexpr float kClaimReach = 12.0f;       // metres before its line (plus its stopping distance)
                                           // from which an obstacle takes the ways on
constexpr float kObstacleBrake = 2.0f;     // m/s² an obstacle is assumed to stop with
constexpr float kClaimTime = 6.0f;         // seconds before its line (at its speed) from which
                                           // an obstacle takes the ways on, if that is further:
                                           // the time a bus takes to cross
constexpr float kOncomingGap = 5.0f;       // seconds a left turn leaves to oncoming traffic
constexpr float kSweptSetback = 3.0f;      // metres further back a car rests at a line beside
                                           // the end of an obstacle's left turn (its rear cuts
                                           // that corner)
constexpr float kBesideReach = 5.0f;       // metres from a line within which a turn path ends
                                           // in the lane beside it

bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// With the lengths in specOf() this is true for the bus at 10.5 m and false for the van at 5.2 m.
bool isLong(const Car& c) {
    return c.length > 6.0f;
}

}  // namespace

const KindSpec& specOf(VehicleKind kind) {
    static const KindSpec car{4.2f, 1.8f, 1.5f, 15.0f, {1.6f, 2.5f, 2.0f, 1.2f}};
    static const KindSpec van{5.2f, 2.0f, 2.2f, 13.5f, {1.3f, 2.3f, 2.0f, 1.3f}};
    static const KindSpec bus{10.5f, 2.5f, 3.0f, 12.0f, {1.0f, 2.0f, 2.5f, 1.5f}};
    switch (kind) {
        case VehicleKind::Van:
            return van;
        case VehicleKind::Bus:
            return bus;
        default:
            return car;
    }
}

TrafficSim::TrafficSim(const LaneNetwork& network, std::uint64_t seed)
    : net_(network),
      random_(seed),
      onLane_(network.lanes().size()),
      holders_(network.lanes().size()) {}

void TrafficSim::setWants(Car& car, int turn) {
    if ((car.wants >= 0) != (turn >= 0)) {
        const auto at = std::lower_bound(wanting_.begin(), wanting_.end(), car.id);
        if (turn >= 0)
            wanting_.insert(at, car.id);
        else
            wanting_.erase(at);
    }
    car.wants = turn;
}


bool TrafficSim::freeSpot(int lane, float s, float length, float behind, float ahead) const {
    // The stretch that must be empty, from the clearance behind the tail to the clearance before
    // the front. Stretches that merely touch do not count as overlapping.
    const float lo = s - length - behind, hi = s + ahead;
    auto overlaps = [&](float a, float b) { return a < hi && b > lo; };
    const float len = net_.lane(lane).length;
    for (const Car& c : cars_) {
        if (c.path[0] == lane && overlaps(c.s - c.length, c.s))
            return false;
        // A car whose front has left this lane may still have its tail on it. On a 50 m lane, a
        // 4.2 m car that is 2 m into the next one still covers 47.8 to 50.
        if (c.behind[0] == lane && overlaps(len + c.s - c.length, len))
            return false;
    }
    for (const Obstacle& o : obstacles_)
        if (o.lane == lane && overlaps(o.rearS, o.frontS))
            return false;
    return true;
}

bool TrafficSim::spawn(VehicleKind kind, int lane, float s, float clearance) {
    const KindSpec& spec = specOf(kind);
    const Lane& l = net_.lane(lane);
    // Cars start on ordinary lanes, not on junction paths, and with their whole length on the
    // lane, so a new car needs no lanes behind it and no reservation.
    if (l.junction >= 0 || s < spec.length || s > l.length ||
        !freeSpot(lane, s, spec.length, clearance, clearance))
        return false;
    Car c;
    c.id = static_cast<int>(cars_.size());
    c.kind = kind;
    c.length = spec.length;
    c.width = spec.width;
    c.path = {lane};
    c.s = s;
    // Personal factor on the speed limit: where 10 m/s is allowed, drivers aim for 9 to 10.5 m/s.
    c.eagerness = random_.range(0.9f, 1.05f);
    cars_.push_back(std::move(c));
    // Has to grow together with cars_, because step() indexes it by car id.
    step_.push_back(0.0f);
    return true;
}

int TrafficSim::populate(int count, const std::array<float, 3>& mix) {
    std::vector<int> roads;
    for (const Lane& l : net_.lanes())
        if (l.junction < 0 && l.length >= 20.0f)
            roads.push_back(l.id);
    if (roads.empty())
        return 0;
    const float total = mix[0] + mix[1] + mix[2];
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        const float pick = random_.range(0.0f, total > 0.0f ? total : 1.0f);
        // Picks by running totals of the weights. With 6, 3 and 1 the draw lies between 0 and 10:
        // 7.2 is past 6 but below 9, so it gives a van. Weights that sum to zero give cars.
        const VehicleKind kind = total <= 0.0f || pick < mix[0] ? VehicleKind::Car
                                 : pick < mix[0] + mix[1]       ? VehicleKind::Van
                                                                : VehicleKind::Bus;
        // A car that finds no free spot in 200 tries is given up and the next one is tried, so the
        // returned count may be below the request.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int lane =
                roads[static_cast<std::size_t>(random_.range(0, static_cast<int>(roads.size())))];
            // The 20 m minimum for lanes keeps this range the right way round even for a bus: 11.5
            // to 17 m on the shortest one.
            const float s =
                random_.range(specOf(kind).length + 1.0f, net_.lane(lane).length - 3.0f);
            if (spawn(kind, lane, s, 8.0f)) {
                ++placed;
                break;
            }
        }
    }
    return placed;
}

void TrafficSim::fileOn(int lane, const Entry& e) {
    auto& list = onLane_[static_cast<std::size_t>(lane)];
    // A lane is noted when its first entry arrives, so it is listed once and file() can clear the
    // used lanes without visiting the whole network.
    if (list.empty())
        filled_.push_back(lane);
    list.push_back(e);
}

void TrafficSim::file() {
    for (int l : filled_)
        onLane_[static_cast<std::size_t>(l)].clear();
    filled_.clear();
    for (const Car& c : cars_) {
        fileOn(c.path[0], {c.id, c.s - c.length, c.s, c.v});
        // A bus of 10.5 m that is 3 m into its lane has 7.5 m left over. If the lane behind is 5 m
        // long it gets an entry from -2.5 to 5, and the one before that gets its last 2.5 m.
        float rest = c.length - c.s;  // how far the tail reaches back past the lane's start
        for (int k = 0; k < 2 && rest > 0.0f && c.behind[static_cast<std::size_t>(k)] >= 0; ++k) {
            const int l = c.behind[static_cast<std::size_t>(k)];
            const float len = net_.lane(l).length;
            fileOn(l, {c.id, len - rest, len, c.v});
            rest -= len;
        }
    }
    for (std::size_t j = 0; j < obstacles_.size(); ++j) {
        const Obstacle& o = obstacles_[j];
        // Obstacles get negative numbers, -1 for the first and -2 for the second, so they cannot
        // be mistaken for a car id.
        fileOn(o.lane, {-1 - static_cast<int>(j), o.rearS, o.frontS, o.speed});
    }
    claimForObstacles();
}

void TrafficSim::claimForObstacles() {
    claimed_.clear();
    for (const Obstacle& o : obstacles_) {
        const Lane& lane = net_.lane(o.lane);
        if (lane.junction >= 0) {
            claimed_.push_back(o.lane);
            continue;
        }
        if (lane.stop == StopRule::GiveWay || lane.next.empty())
            continue;
        if (lane.stop == StopRule::Signal && net_.signalAt(o.lane) == Signal::Red)
            continue;
        const float reach = std::max(kClaimReach + o.speed * o.speed / (2.0f * kObstacleBrake),
                                     o.speed * kClaimTime);
        if (lane.length - o.frontS <= reach)
            claimed_.insert(claimed_.end(), lane.next.begin(), lane.next.end());
    }
}

// Whether an obstacle takes a left turn that ends in the lane beside the line of `from`: the
// truck's rear cuts that corner toward a car waiting at the line.
bool TrafficSim::lineSwept(int from) const {
    const Lane& approach = net_.lane(from);
    const glm::vec3 line = approach.points.back();
    for (int c : claimed_) {
        const Lane& path = net_.lane(c);
        if (path.turn != TurnKind::Left || contains(approach.next, c))
            continue;
        const glm::vec3 d = path.points.back() - line;
        if (d.x * d.x + d.z * d.z < kBesideReach * kBesideReach)
            return true;
    }
    return false;
}

// Whether an obstacle is in the junction on a path that crosses, merges with or passes close
// to `turn`.
bool TrafficSim::crossedByObstacle(int turn) const {
    const Lane& path = net_.lane(turn);
    for (const Obstacle& o : obstacles_)
        if (o.lane != turn && net_.lane(o.lane).junction >= 0 &&
            (contains(path.conflicts, o.lane) || contains(path.closeBy, o.lane)))
            return true;
    return false;
}

bool TrafficSim::crossesClaimed(int turn) const {
    const Lane& path = net_.lane(turn);
    for (int c : claimed_)
        if (c != turn && (contains(path.conflicts, c) || contains(path.closeBy, c)))
            return true;
    return false;
}

// Extends the route with random continuations until it covers the horizon. Lanes already chosen
// stay, so a car does not change its mind near a junction. The limit of 32 lanes ends the loop
// where very short lanes follow one another, and a dead end ends it early.
void TrafficSim::plan(Car& car, float horizon) {
    float dist = net_.lane(car.path[0]).length - car.s;
    for (std::size_t k = 1; dist < horizon && k < 32; ++k) {
        if (k >= car.path.size()) {
            const Lane& last = net_.lane(car.path.back());
            if (last.next.empty())
                return;
            car.path.push_back(last.next[static_cast<std::size_t>(
                random_.range(0, static_cast<int>(last.next.size())))]);
        }
        dist += net_.lane(car.path[k]).length;
    }
}

// Lets a car into a junction only if it can also leave it, so that it does not stop across other
// paths. Example: the last vehicle's rear is at 18 m and one 4.2 m car already holds a way in,
// leaving 18 - 6.2 = 11.8 m; a car needs 6.7 m and fits, a bus needs 13 m and waits.
bool TrafficSim::roomAfter(const Car& car, int after) const {
    if (after < 0)
        return true;
    const Lane& out = net_.lane(after);
    const float need = car.length + 2.5f;
    float room = out.length;
    for (const Entry& e : onLane_[static_cast<std::size_t>(after)])
        if (e.who != car.id)
            room = std::min(room, e.rearS);
    // Cars already holding a way into the same lane will take their share of it first.
    for (int in : out.prev) {
        for (int h : holders_[static_cast<std::size_t>(in)]) {
            const Car& other = cars_[static_cast<std::size_t>(h)];
            if (h != car.id && other.path[0] != after)
                room -= other.length + 2.0f;
        }
    }
    // A lane shorter than the car needs could never offer enough room, so it is accepted when it
    // is empty and no other car holds a way into it.
    return out.length < need ? room >= out.length : room >= need;
}

bool TrafficSim::priorityClear(int turn) const {
    for (int c : net_.lane(turn).conflicts) {
        for (int p : net_.lane(c).prev) {
            const Lane& approach = net_.lane(p);
            if (approach.stop != StopRule::None)
                continue;
            for (const Entry& e : onLane_[static_cast<std::size_t>(p)]) {
                // Seconds until the vehicle reaches the junction. At 10 m/s it blocks from within
                // 40 m; the floor of 0.5 m/s avoids division by zero and lets a standing vehicle
                // block just within the last 2 m.
                const float reach = (approach.length - e.frontS) / std::max(e.speed, 0.5f);
                if (reach < kPriorityGap)
                    return false;
            }
        }
    }
    return true;
}

bool TrafficSim::oncomingClear(int turn) const {
    for (int c : net_.lane(turn).givesWayTo) {
        for (int p : net_.lane(c).prev) {
            const Lane& approach = net_.lane(p);
            if (approach.stop == StopRule::Signal && net_.signalAt(p) == Signal::Red)
                continue;
            for (const Entry& e : onLane_[static_cast<std::size_t>(p)]) {
                if (e.who >= 0) {
                    // A car only matters if it is coming that way, and not if it is itself
                    // held at its line.
                    const Car& o = cars_[static_cast<std::size_t>(e.who)];
                    if (o.path[0] != p || o.path.size() < 2 || o.path[1] != c ||
                        (o.v < 0.5f && o.heldBy != HeldBy::Nothing))
                        continue;
                }
                // The player's vehicle does not say where it goes: it may come straight on.
                const float reach = (approach.length - e.frontS) / std::max(e.speed, 1.0f);
                if (reach < kOncomingGap)
                    return false;
            }
        }
    }
    return true;
}

void TrafficSim::reserve(Car& car, int turn) {
    holders_[static_cast<std::size_t>(turn)].push_back(car.id);
    car.holds.push_back(turn);
}

// Takes the path by value, so a caller may pass an element of car.holds although that list is
// edited here.
void TrafficSim::release(Car& car, int turn) {
    auto& h = holders_[static_cast<std::size_t>(turn)];
    h.erase(std::remove(h.begin(), h.end(), car.id), h.end());
    car.holds.erase(std::remove(car.holds.begin(), car.holds.end(), turn), car.holds.end());
}

// Whether the car may drive from lane `from` into turn path `turn` (then `after`), the line
// `lineDist` metres ahead; takes or drops the reservation to match. Later: too far off to ask
// yet, and nothing to stop for.
TrafficSim::Gate TrafficSim::mayEnter(Car& car, int from, int turn, int after, float lineDist,
                                      bool& blockedByOthers) {
    const KindSpec& spec = specOf(car.kind);
    const float brake = spec.driver.comfortBrake;
    const Lane& approach = net_.lane(from);
    const bool holding = contains(car.holds, turn);
    const float stopRoom = std::max(lineDist - kLineSetback, 0.05f);
    const float needBrake = car.v * car.v / (2.0f * stopRoom);
    if (approach.stop == StopRule::Signal) {
        const Signal sig = net_.signalAt(from);
        const bool go = sig == Signal::Green || (sig == Signal::Amber && needBrake > brake) ||
                        (sig == Signal::Red && holding && needBrake > kRedCommitBrake);
        if (!go) {
            if (holding)
                release(car, turn);
            car.heldBy = HeldBy::Signal;
            return Gate::Closed;
        }
    }
    if (holding) {
        // Given the junction but not yet over the line: a driver about to move off waits for a
        // truck already in the junction across its way.
        if (lineDist > 0.0f && car.v * car.v <= 2.0f * kMaxBrake * lineDist &&
            crossedByObstacle(turn)) {
            release(car, turn);
            blockedByOthers = true;
            car.heldBy = HeldBy::Crossing;
            return Gate::Closed;
        }
        return Gate::Open;
    }
    const float reach =
        approach.stop == StopRule::GiveWay ? kGiveWayReach : car.v * car.v / (2.0f * brake) + 10.0f;
    if (lineDist > reach)
        return approach.stop == StopRule::GiveWay ? Gate::Closed : Gate::Later;
    if (!roomAfter(car, after)) {
        blockedByOthers = true;  // a long vehicle waiting for room is not overtaken by short ones
        car.heldBy = HeldBy::Room;
        return Gate::Closed;
    }
    const Lane& path = net_.lane(turn);
    // Paths that merely pass close by keep apart only when a long vehicle is on one of them.
    auto clash = [&](int other, const Car& them) {
        return contains(path.conflicts, other) ||
               (contains(path.closeBy, other) && (isLong(car) || isLong(them)));
    };
    for (int c : path.conflicts)
        for (int h : holders_[static_cast<std::size_t>(c)])
            if (h != car.id) {
                blockedByOthers = true;
                car.heldBy = HeldBy::Crossing;
                return Gate::Closed;
            }
    for (int c : path.closeBy)
        for (int h : holders_[static_cast<std::size_t>(c)])
            if (h != car.id && clash(c, cars_[static_cast<std::size_t>(h)])) {
                blockedByOthers = true;
                car.heldBy = HeldBy::Crossing;
                return Gate::Closed;
            }
    if (crossesClaimed(turn)) {
        blockedByOthers = true;
        car.heldBy = HeldBy::Crossing;
        return Gate::Closed;
    }
    if (!path.givesWayTo.empty() && time_ - car.askedAt < kGiveWayPatience &&
        !oncomingClear(turn)) {
        car.heldBy = HeldBy::Oncoming;
        return Gate::Closed;
    }
    // First come, first served: a car that has asked longer for a crossing path, and waits
    // only for others to clear it, goes first; not a left turn still giving way to this one,
    // nor one the player's vehicle holds up (it waits for this car in turn).
    for (int w : wanting_) {
        const Car& other = cars_[static_cast<std::size_t>(w)];
        if (other.id == car.id || !clash(other.wants, other))
            continue;
        const bool yieldsToThis = contains(net_.lane(other.wants).givesWayTo, turn) &&
                                  time_ - other.askedAt < kGiveWayPatience;
        if (yieldsToThis || crossesClaimed(other.wants))
            continue;
        if (other.askedAt < car.askedAt || (other.askedAt == car.askedAt && other.id < car.id)) {
            blockedByOthers = true;
            car.heldBy = HeldBy::EarlierCar;
            return Gate::Closed;
        }
    }
    if (approach.stop == StopRule::GiveWay && time_ - car.askedAt < kGiveWayPatience &&
        !priorityClear(turn)) {
        car.heldBy = HeldBy::PriorityTraffic;
        return Gate::Closed;
    }
    reserve(car, turn);
    return Gate::Open;
}

// The acceleration the driver chooses; sets how far the car may move this step.
float TrafficSim::decide(Car& car, float& maxMove) {
    const KindSpec& spec = specOf(car.kind);
    const DriverParams& d = spec.driver;
    const float horizon = std::max(50.0f, car.v * car.v / (2.0f * d.comfortBrake) + 40.0f);
    plan(car, horizon);
    float want = spec.maxSpeed;
    float gap = kNone, leaderSpeed = 0.0f;
    maxMove = kNone;
    bool waiting = false;
    car.heldBy = HeldBy::Nothing;
    auto ahead = [&](float g, float speed) {
        if (g < gap) {
            gap = g;
            leaderSpeed = speed;
        }
    };
    float base = -car.s;  // from the front to the start of path[k]
    for (std::size_t k = 0; k < car.path.size() && base <= horizon; ++k) {
        const int id = car.path[k];
        const Lane& lane = net_.lane(id);
        const float limit = std::min(lane.speedLimit * car.eagerness, spec.maxSpeed);
        want = std::min(
            want, k == 0 ? limit
                         : std::sqrt(limit * limit + 2.0f * d.comfortBrake * std::max(base, 0.0f)));
        if (k > 0 && lane.junction >= 0) {
            bool others = false;
            const int after = k + 1 < car.path.size() ? car.path[k + 1] : -1;
            if (car.asking != id) {
                car.asking = id;
                car.askedAt = time_;
            }
            const Gate gate = mayEnter(car, car.path[k - 1], id, after, base, others);
            if (gate == Gate::Closed) {
                // Out of a turning truck's inside sweep, if the car can still stop short of
                // where it would then be held at the latest (one at a standstill stays put).
                const float back = kLineSetback + kSweptSetback;
                const float room = std::max(base + d.minGap - back - kHardMargin, 0.0f);
                const bool keepBack = lineSwept(car.path[k - 1]) &&
                                      car.v * car.v <= 2.0f * kMaxBrake * room;
                ahead(base + d.minGap - (keepBack ? back : kLineSetback), 0.0f);
                maxMove = std::min(maxMove, std::max(base - 0.05f, 0.0f));
                if (others) {
                    waiting = true;
                    if (car.wants != id)
                        setWants(car, id);
                }
                break;
            }
        }
        bool found = false;
        auto scan = [&](int laneId) {
            for (const Entry& e : onLane_[static_cast<std::size_t>(laneId)]) {
                if (e.who == car.id || (k == 0 && e.frontS <= car.s))
                    continue;
                ahead(std::max(base + e.rearS, 0.0f), e.speed);
                found = true;
            }
        };
        scan(id);
        for (int sib : lane.siblings)
            scan(sib);
        if (found)
            break;
        base += lane.length;
        if (k + 1 == car.path.size() && lane.next.empty() && base <= horizon) {
            ahead(base + d.minGap, 0.0f);  // a dead end: stop at it (and respawn there)
            maxMove = std::min(maxMove, std::max(base, 0.0f));
        }
    }
    if (!waiting && car.wants >= 0)
        setWants(car, -1);
    if (gap < kNone)
        maxMove = std::min(maxMove, std::max(gap - kHardMargin, 0.0f));
    return idmAccel(d, car.v, want, gap < kNone ? gap : -1.0f, car.v - leaderSpeed);
}

void TrafficSim::advance(Car& car, float ds) {
    car.s += ds;
    car.travelled += ds;
    // One move may cross more than one short lane. On a 50 m lane, 49.8 m plus 0.5 m becomes 0.3 m
    // on the next. The lane left is stored in behind before it is erased from path, and just the
    // last two are kept for the tail.
    while (car.s > net_.lane(car.path[0]).length && car.path.size() > 1) {
        car.s -= net_.lane(car.path[0]).length;
        car.behind = {car.path[0], car.behind[0]};
        car.path.erase(car.path.begin());
        if (car.asking == car.path[0])
            car.asking = -1;  // in: the next time round it asks afresh
    }
    car.s = std::min(car.s, net_.lane(car.path[0]).length);
}

void TrafficSim::releaseBehind(Car& car) {
    // Runs backwards because release() removes entries from the list being walked.
    for (std::size_t i = car.holds.size(); i-- > 0;) {
        const int turn = car.holds[i];
        if (contains(car.path, turn))
            continue;
        // A path stays reserved while the tail is on it: a 10.5 m bus that is 4 m past the turn
        // still has 6.5 m to clear.
        float rest = car.length - car.s;
        bool covered = false;
        for (int k = 0; k < 2 && rest > 0.0f && car.behind[static_cast<std::size_t>(k)] >= 0; ++k) {
            const int l = car.behind[static_cast<std::size_t>(k)];
            covered = covered || l == turn;
            rest -= net_.lane(l).length;
        }
        if (!covered)
            release(car, turn);
    }
}

glm::vec3 TrafficSim::pointBehind(const Car& car, float back) const {
    float x = car.s - back;
    if (x >= 0.0f)
        return net_.pointAt(car.path[0], x);
    for (int k = 0; k < 2 && car.behind[static_cast<std::size_t>(k)] >= 0; ++k) {
        const int l = car.behind[static_cast<std::size_t>(k)];
        x += net_.lane(l).length;
        if (x >= 0.0f)
            return net_.pointAt(l, x);
    }
    // Beyond the two remembered lanes the point is laid out straight back from the start of the
    // current lane.
    return net_.pointAt(car.path[0], 0.0f) + net_.directionAt(car.path[0], 0.0f) * (car.s - back);
}

void TrafficSim::pose(const Car& car, glm::vec3& centre, glm::vec3& forward) const {
    // The kept pose is looked up by the car's number, and holds only for the same place.
    if (car.id < 0 || car.id >= static_cast<int>(cars_.size())) {
        workOutPose(car, centre, forward);
        return;
    }
    if (poses_.size() < cars_.size())
        poses_.resize(cars_.size());
    KeptPose& kept = poses_[static_cast<std::size_t>(car.id)];
    if (kept.lane == car.path[0] && kept.behind == car.behind && sameBits(kept.s, car.s) &&
        sameBits(kept.length, car.length)) {
        centre = kept.centre;
        forward = kept.forward;
        return;
    }
    workOutPose(car, centre, forward);
    kept = {car.path[0], car.behind, car.s, car.length, centre, forward};
}

void TrafficSim::workOutPose(const Car& car, glm::vec3& centre, glm::vec3& forward) const {
    // Points near the bumpers on the path: a bus's front swings out little past a left turn's
    // far kerb (the town's edge); round a right turn its middle cuts in a little further,
    // which the rounded kerb corner leaves room for.
    const glm::vec3 front = pointBehind(car, 0.05f * car.length);
    const glm::vec3 rear = pointBehind(car, 0.95f * car.length);
    centre = 0.5f * (front + rear);
    const glm::vec3 d = front - rear;
    const float len = glm::length(d);
    forward = len > 1e-4f ? d / len : net_.directionAt(car.path[0], car.s);
}

bool TrafficSim::respawn(Car& car) {
    std::vector<int> roads;
    for (const Lane& l : net_.lanes())
        if (l.junction < 0 && l.length >= 45.0f)
            roads.push_back(l.id);
    if (roads.empty())
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int lane =
            roads[static_cast<std::size_t>(random_.range(0, static_cast<int>(roads.size())))];
        const float len = net_.lane(lane).length;
        const float s =
            random_.range(car.length + 26.0f, std::max(car.length + 26.0f, len - 16.0f));
        if (s > len || (visible_ && visible_(net_.pointAt(lane, s))) ||
            !freeSpot(lane, s, car.length, 25.0f, 15.0f))
            continue;
        while (!car.holds.empty())
            release(car, car.holds.back());
        car.path = {lane};
        car.behind = {-1, -1};
        car.s = s;
        car.v = 0.5f * std::min(net_.lane(lane).speedLimit, specOf(car.kind).maxSpeed);
        setWants(car, -1);
        car.asking = -1;
        car.stillFor = 0.0;
        ++car.respawns;
        ++respawns_;
        return true;
    }
    return false;
}

void TrafficSim::step(float dt) {
    time_ += dt;
    file();
    std::vector<float> accel(cars_.size());
    for (Car& car : cars_)
        accel[static_cast<std::size_t>(car.id)] =
            decide(car, step_[static_cast<std::size_t>(car.id)]);
    for (Car& car : cars_) {
        const std::size_t i = static_cast<std::size_t>(car.id);
        float v = std::max(0.0f, car.v + std::max(accel[i], -kMaxBrake) * dt);
        float ds = 0.5f * (car.v + v) * dt;
        if (ds > step_[i]) {
            // Never past what is ahead: a stop harder than a driver brakes is an emergency.
            ds = step_[i];
            v = std::min(v, ds / dt);
        }
        const bool hard = car.v - v > kMaxBrake * dt + 1e-4f;
        if (hard && !car.emergency) {
            ++car.emergencyStops;
            ++emergencyStops_;
        }
        car.emergency = hard;
        car.v = v;
        advance(car, ds);
        car.stillFor = car.v < 0.05f ? car.stillFor + dt : 0.0;
    }
    for (Car& car : cars_)
        releaseBehind(car);
    for (Car& car : cars_) {
        const Lane& lane = net_.lane(car.path[0]);
        const bool deadEnd =
            car.path.size() == 1 && lane.next.empty() && car.s >= lane.length - 3.0f;
        if (car.stillFor > stuckLimit_ || (deadEnd && car.v < 0.5f))
            respawn(car);
    }
}

}  // namespace dd::traffic
