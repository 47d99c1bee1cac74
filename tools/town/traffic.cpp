#include "tools/town/traffic.h"

#include "platform/traffic/lane_network.h"

namespace town {

namespace {

constexpr float kLaneEnd = 9.5f;     // metres from a junction's centre: past stop line and zebra
constexpr float kSpeedLimit = 11.1f;  // 40 km/h in town

glm::vec3 rightOf(glm::vec3 d) { return {d.z, 0.0f, -d.x}; }

std::string laneName(const Junction& a, const Junction& b) { return "L_" + a.name + "_" + b.name; }
std::string lanePath(const Junction& a, const Junction& b) { return "/Traffic/Lanes/" + laneName(a, b); }

// The arm of `j` that leads toward `other`.
Arm armToward(const Junction& j, const Junction& other) {
    if (other.row < j.row)
        return Arm::South;
    if (other.row > j.row)
        return Arm::North;
    return other.column > j.column ? Arm::East : Arm::West;
}

std::vector<const Junction*> neighbours(const Plan& plan, const Junction& j) {
    std::vector<const Junction*> out;
    for (Arm arm : plan.arms(j)) {
        const glm::vec3 d = armDirection(arm);
        out.push_back(plan.at(j.column + static_cast<int>(d.x), j.row + static_cast<int>(d.z)));
    }
    return out;
}

}  // namespace

std::string junctionPath(const Junction& j) {
    return j.kind == JunctionKind::Signal ? "/Signals/" + j.name : "/Traffic/Junctions/" + j.name;
}

namespace {

// The junctions without lights (the signalised ones carry theirs under "/Signals").
Json plainJunctions(const Plan& plan) {
    Json junctions = object("Junctions");
    for (const auto& j : plan.junctions)
        if (j.kind != JunctionKind::Signal) {
            Json jo = object(j.name, j.centre);
            components(jo).push_back({{"type", "TrafficJunction"}, {"radius", 12}});
            add(junctions, std::move(jo));
        }
    return junctions;
}

// The road lane from a to b, and its end: a stop line at lights, a give-way line on a
// T-junction's stem, else it runs straight into the crossing.
Json roadLane(const Plan& plan, const Junction& a, const Junction& b) {
    const float half = plan.lane * 0.5f;
    const glm::vec3 d = glm::normalize(b.centre - a.centre);
    const glm::vec3 r = rightOf(d) * half;
    Json next = Json::array();
    for (const Junction* c : neighbours(plan, b))
        if (c != &a)
            next.push_back("/Traffic/Lanes/T_" + a.name + "_" + b.name + "_" + c->name);
    Json lane{{"type", "TrafficLane"},
              {"points", {vec(a.centre + d * kLaneEnd + r), vec(b.centre - d * kLaneEnd + r)}},
              {"speedLimit", kSpeedLimit},
              {"next", next}};
    const Arm in = armToward(b, a);
    if (b.kind == JunctionKind::Signal) {
        lane["stop"] = "signal";
        lane["lightHead"] = "/Signals/" + b.name + "/Approach" + std::to_string(static_cast<int>(in)) + "/Head";
    } else if (b.kind == JunctionKind::Tee) {
        const glm::vec3 out = armDirection(in);
        const bool stem = !plan.at(b.column - static_cast<int>(out.x), b.row - static_cast<int>(out.z));
        if (stem)
            lane["stop"] = "giveWay";
    }
    Json lo = object(laneName(a, b));
    components(lo).push_back(std::move(lane));
    return lo;
}

// The turn path through b from the lane a → b on to c: end points only, the network bends it.
Json turnLane(const Plan& plan, const Junction& a, const Junction& b, const Junction& c) {
    const float half = plan.lane * 0.5f;
    const glm::vec3 d = glm::normalize(b.centre - a.centre);
    const glm::vec3 r = rightOf(d) * half;
    const glm::vec3 e = glm::normalize(c.centre - b.centre);
    Json turn{{"type", "TrafficLane"},
              {"points", {vec(b.centre - d * kLaneEnd + r), vec(b.centre + e * kLaneEnd + rightOf(e) * half)}},
              {"speedLimit", 7.0},
              {"junction", junctionPath(b)},
              {"next", {lanePath(b, c)}}};
    Json to = object("T_" + a.name + "_" + b.name + "_" + c.name);
    components(to).push_back(std::move(turn));
    return to;
}

// "/Traffic": the AI population, the junctions without lights and every lane.
Json trafficNetwork(const Plan& plan) {
    Json traffic = object("Traffic");
    components(traffic).push_back({{"type", "TrafficNetwork"}, {"population", 25}, {"hideDistance", 60}});
    add(traffic, plainJunctions(plan));
    Json lanes = object("Lanes");
    for (const auto& a : plan.junctions) {
        for (const Junction* b : neighbours(plan, a)) {
            add(lanes, roadLane(plan, a, *b));
            for (const Junction* c : neighbours(plan, *b))
                if (c != &a)
                    add(lanes, turnLane(plan, a, *b, *c));
        }
    }
    add(traffic, std::move(lanes));
    return traffic;
}

// The ring road's right lane, anticlockwise: its corners and the waypoints along it.
struct Ring {
    std::vector<glm::vec3> corners;    // the lane's corners, the first one again at the end
    std::vector<glm::vec3> points;     // the waypoints W0 …
    std::vector<glm::vec3> southSide;  // the first side's straight points, west to east
};

// Along each side from where the corner's bend ends to where the next begins, and round
// each corner on the same curve the AI cars' turn path takes there, so a scripted vehicle
// keeps to its own lane and never cuts across the other one.
Ring ringRoad(const Plan& plan) {
    const float half = plan.lane * 0.5f;
    const float edge = (plan.columns - 1) * plan.spacing;
    Ring ring;
    ring.corners = {{0, 0, -half}, {edge + half, 0, -half}, {edge + half, 0, edge + half},
                    {-half, 0, edge + half}, {-half, 0, -half}};
    const auto& corners = ring.corners;
    const std::size_t sides = corners.size() - 1;
    for (std::size_t i = 0; i < sides; ++i) {
        const glm::vec3 a = i == 0 ? corners[sides] : corners[i], b = corners[i + 1];
        const glm::vec3 d = glm::normalize(b - a);
        const float len = glm::distance(a, b) - 2 * kLaneEnd;
        for (int k = 0; k < 4; ++k) {
            ring.points.push_back(a + d * (kLaneEnd + k * len / 3.0f));
            if (i == 0)
                ring.southSide.push_back(ring.points.back());
        }
        const glm::vec3 out = glm::normalize(corners[(i + 1) % sides + 1] - b);
        const auto bend = dd::traffic::turnCurve(b - d * kLaneEnd, d, b + out * kLaneEnd, out, 6);
        ring.points.insert(ring.points.end(), bend.begin() + 1, bend.end() - 1);
    }
    return ring;
}

Json ringRoadPaths(const Ring& ring) {
    Json paths = object("Paths");
    Json loop = object("RingRoad");
    components(loop).push_back({{"type", "WaypointPath"}, {"speed", 8.0}, {"end", "loop"}});
    for (std::size_t i = 0; i < ring.points.size(); ++i)
        add(loop, object("W" + std::to_string(i), ring.points[i]));
    add(paths, std::move(loop));
    return paths;
}

// One bus or van of the scripted group.
Json scriptedVehicle(const Plan& plan, const Ring& ring, int k) {
    const char* colours[] = {"#f2b705", "#2a6fdb", "#e4572e", "#76b041", "#8e44ad", "#f0f0f0"};
    const bool moving = k % 2 == 1 || k >= 9;
    const bool bus = k % 3 == 0;
    const glm::vec3 size = bus ? glm::vec3(2.5f, 2.8f, 10.0f) : glm::vec3(2.0f, 2.0f, 5.0f);
    // Moving ones start spread round the ring; parked ones stand in the quarry yard.
    glm::vec3 at = moving ? ring.corners[0] + glm::vec3(20.0f + 45.0f * k, 0, 0)
                          : glm::vec3(30.0f + 12.0f * k, plan.kerb, 200.0f);
    Json v = object((bus ? "Bus" : "Van") + std::to_string(k), at, moving ? 90.0f : 0.0f);
    v["tag"] = "TrafficCar";
    components(v).push_back({{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", bus ? 9000 : 2500}});
    // The first waypoint ahead of it on the south side (W0 … W3 run west to east).
    int ahead = 0;
    while (ahead < 4 && ring.southSide[static_cast<std::size_t>(ahead)].x <= at.x)
        ++ahead;
    components(v).push_back({{"type", "WaypointFollower"}, {"enabled", false}, {"path", "/Paths/RingRoad"},
                             {"startIndex", moving ? ahead : 0}});
    Json body = object("Body", {0, size.y * 0.5f + 0.3f, 0});
    body["tag"] = "TrafficCar";
    components(body).push_back(mesh("box", size, colours[k % 6]));
    components(body).push_back(boxCollider(size));
    add(v, std::move(body));
    add(v, shownBox("Windows", {0, size.y * 0.75f + 0.3f, 0}, {size.x + 0.04f, size.y * 0.3f, size.z - 1.0f}, "#2b3d4f"));
    for (int w = 0; w < 4; ++w) {
        Json wheel = object("Wheel" + std::to_string(w),
                            {(w % 2 ? 1.0f : -1.0f) * (size.x * 0.5f - 0.1f), 0.45f, (w < 2 ? 1.0f : -1.0f) * (size.z * 0.5f - 1.2f)});
        wheel["tag"] = "Wheel";
        components(wheel).push_back(mesh("wheel", {0.45f, 0.3f, 0}, "#1a1a1a"));
        add(v, std::move(wheel));
    }
    return v;
}

}  // namespace

void addTraffic(Json& objects, const Plan& plan) {
    objects.push_back(trafficNetwork(plan));
    // The scripted group: buses and vans going round the ring road, anticlockwise in its
    // right lane; children 0, 2, 4, 6 and 8 stand parked in the lots (the starter never
    // starts them), the others set off four seconds after the level starts.
    const Ring ring = ringRoad(plan);
    objects.push_back(ringRoadPaths(ring));
    Json group = object("ScriptedTraffic");
    components(group).push_back({{"type", "TrafficManager"}});
    for (int k = 0; k < 12; ++k)
        add(group, scriptedVehicle(plan, ring, k));
    objects.push_back(std::move(group));
}

}  // namespace town
