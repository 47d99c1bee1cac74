#include "autopilot/route_planner.h"

#include <algorithm>
#include <cmath>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/traffic/lane_network.h"
#include "platform/traffic/traffic_lanes.h"
#include "platform/traffic/traffic_lights.h"
#include "platform/traffic/traffic_network.h"

namespace dd::autopilot {

namespace {

/// The lamp a light head shows, read off its lamp objects as a driver sees them.
Lamp lampOf(const TrafficLightHead* head) {
    if (!head)
        return Lamp::None;
    const auto lit = [](const ObjectRef& lamp) {
        const GameObject* o = lamp.get();
        return o && o->activeSelf();
    };
    if (lit(head->red))
        return Lamp::Red;
    if (lit(head->yellow))
        return Lamp::Amber;
    if (lit(head->green))
        return Lamp::Green;
    return Lamp::None;
}

/// The light head a lane's stop line obeys, from the lane's own scene object.
ComponentRef<TrafficLightHead> headOf(World& world, const traffic::Lane& lane) {
    const GameObject* o = world.findByPath(lane.name);
    const TrafficLane* data = o ? o->getComponent<TrafficLane>() : nullptr;
    return data ? data->lightHead : ComponentRef<TrafficLightHead>{};
}

/// At a give-way line: "red" while another car is in the junction, or within `reach` metres
/// of it, or moving toward it and due there within `gap` seconds (a truck from a standstill
/// takes that long to cross).
Lamp giveWay(const TrafficNetwork* network, glm::vec3 centre, float reach, float gap) {
    if (!network)
        return Lamp::None;
    for (const TrafficNetwork::CarView& car : network->cars()) {
        const glm::vec3 d = car.position - centre;
        const float dist = glm::length(glm::vec2{d.x, d.z});
        const bool leaving =
            glm::dot(glm::vec2{car.forward.x, car.forward.z}, glm::vec2{d.x, d.z}) > 0.0f;
        if (dist < reach * 0.5f ||
            (!leaving && car.speed > 1.0f && (dist < reach || dist / car.speed < gap)))
            return Lamp::Red;
    }
    return Lamp::Green;
}

constexpr float kOncomingGap = 5.0f;  // seconds of oncoming traffic a left turn waits out
constexpr float kExitRoom = 13.0f;    // metres free past the junction to clear it (the longest
                                      // truck and a little)

/// Why the truck may not drive into turn path `turn` now, then on into `exit`: a car coming
/// the other way that the left turn gives way to, or no room on the far side.
std::string junctionBusy(TrafficNetwork* network, int turn, int exit) {
    if (!network)
        return "";
    const traffic::LaneNetwork& lanes = network->lanes();
    const traffic::Lane& path = lanes.lane(turn);
    for (const TrafficNetwork::CarView& car : network->cars()) {
        // A car already crossing the junction on a path that crosses or merges with ours.
        if (std::find(path.conflicts.begin(), path.conflicts.end(), car.lane) !=
            path.conflicts.end())
            return "a car crossing the junction";
        for (int c : path.givesWayTo) {
            if (car.lane == c)
                return "oncoming car in the junction";
            for (int p : lanes.lane(c).prev) {
                // A car standing at its line waits for something itself (often for the
                // truck: the cars leave it the junction); only one on its way is met.
                if (car.lane != p || car.speed < 0.5f || lanes.signalAt(p) == traffic::Signal::Red)
                    continue;
                const glm::vec3 d = lanes.lane(p).points.back() - car.position;
                if (glm::length(glm::vec2{d.x, d.z}) / std::max(car.speed, 1.0f) < kOncomingGap)
                    return "oncoming car";
            }
        }
        if (exit >= 0 && car.lane == exit && car.speed < 3.0f) {
            const glm::vec3 d = car.position - lanes.lane(exit).points.front();
            if (glm::length(glm::vec2{d.x, d.z}) < kExitRoom)
                return "no room past the junction";
        }
    }
    return "";
}

/// The lane's own points strictly between arc lengths `from` and `to`.
void append(std::vector<glm::vec3>& points, const traffic::Lane& lane, float from, float to) {
    for (std::size_t i = 0; i < lane.points.size(); ++i) {
        if (lane.distance[i] <= from || lane.distance[i] >= to)
            continue;
        points.push_back(lane.points[i]);
    }
}

/// The first lane as a driver pulling out from `from` looks along it: from a run-up behind
/// the truck to well past where the plan joins it, carried on straight past the lane's ends
/// where the lane is shorter. None when the truck already stands on it.
std::optional<PullOut> pullOutOnto(const traffic::LaneNetwork& network, const traffic::Lane& lane,
                                   float startS, glm::vec3 from) {
    constexpr float kOnTheLane = 2.5f;  // metres off the lane's middle that still count as on it
    constexpr float kRunUp = 150.0f;    // metres of lane behind the truck the look covers
    constexpr float kRunOut = 40.0f;    // and ahead of it, past where its body is on the lane
    const glm::vec3 foot = network.pointAt(lane.id, startS);
    if (glm::length(glm::vec2{from.x - foot.x, from.z - foot.z}) < kOnTheLane)
        return std::nullopt;
    const float back = startS - kRunUp, ahead = startS + kRunOut;
    std::vector<glm::vec3> points;
    if (back < 0.0f)
        points.push_back(network.pointAt(lane.id, 0.0f) + network.directionAt(lane.id, 0.0f) * back);
    points.push_back(network.pointAt(lane.id, std::max(0.0f, back)));
    append(points, lane, std::max(0.0f, back), std::min(lane.length, ahead));
    points.push_back(network.pointAt(lane.id, std::min(lane.length, ahead)));
    if (ahead > lane.length)
        points.push_back(points.back() +
                         network.directionAt(lane.id, lane.length) * (ahead - lane.length));
    PullOut out;
    out.approach = Polyline(std::move(points));
    return out;
}

}  // namespace

std::optional<Plan> planRoute(World& world, glm::vec3 from, glm::vec3 heading, glm::vec3 to) {
    TrafficNetwork* traffic = world.findObjectOfType<TrafficNetwork>();
    const traffic::LaneNetwork* network = traffic ? &traffic->lanes() : nullptr;
    if (!network || network->lanes().empty()) {
        Plan plan = planAlong({from, to});
        plan.description = "straight to the checkpoint";
        return plan;
    }
    // Along the truck's heading first; a truck standing across the road (in a bay) takes
    // whichever way the network gives.
    auto route = network->route(from, to, heading);
    if (!route)
        route = network->route(from, to);
    if (!route || route->lanes.empty())
        return std::nullopt;

    // The line: from the truck onto the first lane a little ahead of it, along every lane,
    // off the last one into the checkpoint.
    std::vector<glm::vec3> points = {from};
    struct Span {
        int lane;
        float from, to;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < route->lanes.size(); ++i) {
        const traffic::Lane& lane = network->lane(route->lanes[i]);
        const float a = i == 0 ? std::min(lane.length, route->startS + 4.0f) : 0.0f;
        const float b = i + 1 == route->lanes.size() ? route->endS : lane.length;
        if (b <= a && i + 1 == route->lanes.size())
            break;
        points.push_back(network->pointAt(lane.id, a));
        append(points, lane, a, b);
        points.push_back(network->pointAt(lane.id, b));
        spans.push_back({lane.id, a, b});
    }
    points.push_back(to);

    Plan plan;
    plan.line = Polyline(points);
    plan.pullOut = pullOutOnto(*network, network->lane(route->lanes.front()), route->startS, from);
    float s = 0.0f;
    for (const Span& span : spans) {
        const traffic::Lane& lane = network->lane(span.lane);
        const float start = plan.line.project(network->pointAt(lane.id, span.from), s, 400.0f);
        const float end = plan.line.project(network->pointAt(lane.id, span.to), start, 400.0f);
        s = start;
        plan.limits.push_back({start, lane.speedLimit});
        if (lane.junction >= 0) {
            const Turn turn = turnBetween(network->directionAt(lane.id, 0.0f),
                                          network->directionAt(lane.id, lane.length));
            if (turn != Turn::Straight)
                plan.turns.push_back({turn, start, end});
        }
        const bool endsHere = span.to >= lane.length - 0.01f;
        // The turn path the route takes from here, and the lane after it.
        const std::size_t at = static_cast<std::size_t>(&span - spans.data());
        const int turn = at + 1 < spans.size() && network->lane(spans[at + 1].lane).junction >= 0
                             ? spans[at + 1].lane
                             : -1;
        const int exit = turn >= 0 && at + 2 < spans.size() ? spans[at + 2].lane : -1;
        ComponentRef<TrafficNetwork> net = traffic;
        std::function<std::string()> busy;
        if (endsHere && turn >= 0)
            busy = [net, turn, exit] { return junctionBusy(net.get(), turn, exit); };
        if (endsHere && lane.stop == traffic::StopRule::Signal) {
            ComponentRef<TrafficLightHead> head = headOf(world, lane);
            plan.stops.push_back(
                {end, [head] { return lampOf(head.get()); }, lane.name, false, busy});
        } else if (endsHere && lane.stop == traffic::StopRule::GiveWay && !lane.next.empty()) {
            const traffic::Lane& through = network->lane(lane.next.front());
            glm::vec3 centre = network->pointAt(through.id, through.length * 0.5f);
            if (through.junction >= 0)
                centre = network->junctions()[static_cast<std::size_t>(through.junction)].centre;
            plan.stops.push_back({end, [net, centre] { return giveWay(net.get(), centre, 22.0f, 7.0f); },
                                  lane.name, true, busy});
        } else if (busy) {
            // A junction without a line: no lamp, but the same look before driving in.
            plan.stops.push_back({end, [] { return Lamp::None; }, lane.name, false, busy});
        }
    }
    plan.description = std::to_string(route->lanes.size()) + " lanes";
    for (int id : route->lanes)
        plan.route.push_back(network->lane(id).name);
    return plan;
}

}  // namespace dd::autopilot
