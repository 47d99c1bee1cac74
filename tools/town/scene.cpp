#include "tools/town/scene.h"

#include <array>

#include "platform/scene/scene_loader.h"
#include "tools/town/hud.h"
#include "tools/town/town.h"
#include "tools/town/traffic.h"

namespace town {

namespace {

struct Truck {
    const char* name;
    float length;  // metres, bumper to bumper
};
constexpr std::array<Truck, 4> kTrucks = {{{"TruckLoader", 8.0f},
                                           {"CarTransporter", 11.0f},
                                           {"FuelTruck", 7.4f},
                                           {"DumperTruck", 8.0f}}};
constexpr float kTruckHeight = 1.2f;  // root above the ground when the wheels stand on it

std::string truckPath(int index) { return std::string("/Vehicles/") + kTrucks[index].name; }

bool prefabHasChild(const std::filesystem::path& file, const std::string& child) {
    std::string error;
    const auto j = dd::SceneLoader::parseFile(file.string(), error);
    if (!j || !j->contains("children"))
        return false;
    for (const auto& c : j->at("children"))
        if (c.value("name", "") == child)
            return true;
    return false;
}

Json environment() {
    Json env = object("Environment");
    components(env).push_back({{"type", "Sky"},
                               {"skyColor", "#6a9edb"},
                               {"fogColor", "#b7cde0"},
                               {"fogStart", 140},
                               {"fogEnd", 460}});
    Json sun = object("Sun");
    sun["rotation"] = Json::array({52, -35, 0});
    components(sun).push_back({{"type", "Light"}, {"lightType", "directional"}, {"intensity", 1.0}});
    add(env, std::move(sun));
    return env;
}

Json manager() {
    Json m = object("_Manager");
    Json vehicles = Json::array();
    for (int k = 0; k < 4; ++k)
        vehicles.push_back(truckPath(k));
    components(m).push_back({{"type", "GamePlay"}, {"vehicles", vehicles}, {"truck2", "/Vehicles/CarTransporter/Truck2"}});
    Json cams = Json::array(), mirrors = Json::array(), reverse = Json::array();
    for (int k = 1; k <= 4; ++k) {
        cams.push_back("/Cameras/Cam" + std::to_string(k));
        mirrors.push_back("/Canvas/Mirrors/Mirror" + std::to_string(k));
        reverse.push_back("/Canvas/Mirrors/Reverse" + std::to_string(k));
    }
    // The paint chosen in the paint shop, and the camera view chosen in the settings.
    components(m).push_back({{"type", "VehiclePaint"}, {"vehicles", vehicles}, {"parts", {"Cab"}}});
    components(m).push_back({{"type", "StartCameraView"}, {"cameras", cams}});
    components(m).push_back({{"type", "UIManager"},
                             {"pauseDialog", "/Canvas/PauseDialog"},
                             {"hintDialog", "/Canvas/HintDialog"},
                             {"objectiveDialog", "/Canvas/ObjectiveDialog"},
                             {"lives", {"/Canvas/Lives/Life1", "/Canvas/Lives/Life2", "/Canvas/Lives/Life3"}},
                             {"VehiclesMainCamera", cams},
                             {"backViewMirrors", mirrors},
                             {"SwitchCameraForReverse", reverse},
                             {"TrafficSignalViolation", "/Canvas/TrafficSignalViolation"},
                             {"TurnWithouIndicator", "/Canvas/TurnWithouIndicator"},
                             {"IndicatorNotSwitchedOff", "/Canvas/IndicatorNotSwitchedOff"},
                             {"CollideWithObject", "/Canvas/CollideWithObject"},
                             {"audioSource", "/_Manager:AudioSource"},
                             {"BrakeSound", "Sounds/Brake"},
                             {"CollisionSound", "Sounds/Crash"},
                             {"rewardedVideoDialog", "/Canvas/RewardedVideoDialog"},
                             {"leftLight", "/Canvas/IndicatorL/Lamp"},
                             {"rightLight", "/Canvas/IndicatorR/Lamp"}});
    components(m).push_back({{"type", "AudioSource"}, {"volume", 0.8}});
    // The second chance after a red light, paid for by a rewarded ad.
    components(m).push_back({{"type", "RewardedVideoOffer"}});
    return m;
}

// The four trucks, all in the right lane of the depot's road, facing along it: free mode
// brings one of them into play there (only one is ever on), ready to drive off; a career
// level moves its own to the level's start.
Json vehicles(const Plan& plan, const SceneOptions& options) {
    Json group = object("Vehicles");
    RoadPlace lane = plan.bays.at("Depot");
    lane.at = 40.0f;  // well before the depot's junction
    const glm::vec3 along = plan.direction(lane);
    const glm::vec3 laneCentre = plan.junction(lane.from)->centre + along * lane.at +
                                 glm::vec3(along.z, 0.0f, -along.x) * (plan.halfRoad() * 0.5f);
    for (int k = 0; k < 4; ++k) {
        const std::string name = kTrucks[k].name;
        Json t;
        t["template"] = "prefabs/" + name;
        t["name"] = name;
        t["active"] = false;
        t["position"] = vec(glm::vec3(laneCentre.x, kTruckHeight, laneCentre.z));
        t["rotation"] = Json::array({0, mm(Plan::yawOf(along)), 0});
        components(t).push_back({{"type", "VehicleCollision"}, {"gamePlay", "/_Manager"}});
        components(t).push_back({{"type", "VehicleIndicator"}});
        components(t).push_back({{"type", "VehicleGUI"},
                                 {"tachometerNeedle", "/Canvas/Tachometer/Needle:Image"},
                                 {"GearText", "/Canvas/Tachometer/GearText:Text"}});
        // View points, unless the prefab brings its own: the driver's seat is "View2".
        const auto prefab = options.scenesDir / "prefabs" / (name + ".json");
        if (!prefabHasChild(prefab, "View1")) {
            const float half = kTrucks[k].length * 0.5f;
            Json v1 = object("View1", {0, 7.0f, -half - 12.0f});
            v1["rotation"] = Json::array({18, 0, 0});
            add(t, std::move(v1));
            add(t, object("View2", {-0.55f, 1.75f, half - 1.6f}));
            Json v3 = object("View3", {8.0f, 3.0f, half - 2.0f}, -105.0f);
            add(t, std::move(v3));
        }
        // Where the navigation arrow floats in the outside views: above the roof line, a few
        // metres ahead of the cab, so no view sees it inside the body.
        add(t, object("ArrowAnchor", {0, 3.4f, kTrucks[k].length * 0.5f - 1.5f}));
        if (k == 1) {
            // The transporter's load: two cars on its deck, shown whenever it is in play.
            Json load = object("Truck2", {0, 1.6f, -1.8f});
            load["active"] = false;
            add(load, shownBox("Car1", {0, 0, 2.3f}, {1.8f, 1.2f, 3.9f}, "#1e88e5"));
            add(load, shownBox("Car2", {0, 0, -2.3f}, {1.8f, 1.2f, 3.9f}, "#e53935"));
            add(t, std::move(load));
        }
        add(group, std::move(t));
    }
    return group;
}

// The navigation arrow of one camera: it sits at an anchor in front of the view and turns
// toward the task. Each camera carries its own, so the arrow of the truck in play is the
// one that is on.
Json arrow(int k, bool career) {
    const std::string cam = "/Cameras/Cam" + std::to_string(k);
    Json a = object("Arrow", {0, -1.4f, 9.0f});
    components(a).push_back({{"type", "Arrow"},
                             {"arrowDashBoardViewPosition", cam + "/ArrowCabAnchor"},
                             {"arrowOriginalposition", std::string("/Vehicles/") + kTrucks[k - 1].name + "/ArrowAnchor"},
                             {"leftCamOffAtDashboardView", "/Canvas/ChaseView"},
                             {"SignalLightShowAtDashboardView", "/Canvas/CabView"},
                             {"dashboardAnchorViews", {1, 2}}});
    Json shape = object("Shape");
    shape["scale"] = Json::array({1.6, 1.6, 1.6});  // read from 20 m behind the truck
    if (!career)
        shape["active"] = false;  // free mode has no destination to point at
    // Thick, with its tip raised a little, so that it reads from behind and below as well as
    // from above.
    shape["rotation"] = Json::array({-20, 0, 0});
    add(shape, shownBox("Shaft", {0, 0, -0.25f}, {0.22f, 0.3f, 0.9f}, "#ffd000", 0.0f, true));
    // The head: two bars slanting in to meet at the tip.
    add(shape, shownBox("HeadL", {-0.19f, 0, 0.22f}, {0.14f, 0.3f, 0.62f}, "#ffb000", 40.0f, true));
    add(shape, shownBox("HeadR", {0.19f, 0, 0.22f}, {0.14f, 0.3f, 0.62f}, "#ffb000", -40.0f, true));
    add(a, std::move(shape));
    return a;
}

Json cameras(const SceneOptions& options) {
    Json group = object("Cameras");
    for (int k = 1; k <= 4; ++k) {
        const std::string rig = std::string(kTrucks[k - 1].name) + "Camera";
        Json c;
        if (std::filesystem::exists(options.scenesDir / "prefabs" / (rig + ".json"))) {
            c["template"] = "prefabs/" + rig;
            c["name"] = "Cam" + std::to_string(k);
        } else {
            c = object("Cam" + std::to_string(k));
            c["tag"] = "MainCamera";
            components(c).push_back({{"type", "Camera"}, {"fieldOfView", 60}, {"farClip", 700}});
            components(c).push_back({{"type", "VehicleCamera"}, {"distance", 13.0}, {"height", 4.5}, {"Angle", 14.0}});
        }
        c["active"] = false;
        add(c, arrow(k, options.career));
        add(c, object("ArrowCabAnchor", {0, -0.4f, 9.0f}));
        add(group, std::move(c));
    }
    return group;
}

// A glowing frame and beacon over a bay: what the driver looks for.
Json marker(const std::string& colour) {
    Json m = object("Marker");
    const float y = 0.06f;
    add(m, shownBox("Left", {-2.9f, y, 0}, {0.25f, 0.08f, 14.8f}, colour, 0.0f, true));
    add(m, shownBox("Right", {2.9f, y, 0}, {0.25f, 0.08f, 14.8f}, colour, 0.0f, true));
    add(m, shownBox("Start", {0, y, -7.4f}, {6.0f, 0.08f, 0.25f}, colour, 0.0f, true));
    add(m, shownBox("End", {0, y, 7.4f}, {6.0f, 0.08f, 0.25f}, colour, 0.0f, true));
    add(m, shownBox("Beacon", {3.2f, 4.0f, 0}, {0.3f, 8.0f, 0.3f}, colour, 0.0f, true));
    Json glow = object("Glow", {0, 3.0f, 0});
    components(glow).push_back({{"type", "Light"}, {"color", colour}, {"intensity", 1.0}, {"range", 1.2}});
    add(m, std::move(glow));
    return m;
}

Json task(const Plan& plan, int index, const std::string& bayName, const Level& level, bool handOver) {
    const BayFrame f = bayFrame(plan, plan.bays.at(bayName));
    const std::string n = std::to_string(index);
    Json t = object("Task" + n, f.centre, f.yaw);
    t["tag"] = "Task";
    t["active"] = false;
    add(t, trigger("ParkingPath" + n, "", {0, 2.0f, 0}, {4.6f, 4.0f, 12.0f}));
    add(t, marker(index == 1 ? "#ffd000" : "#40c4ff"));
    if (handOver) {
        // The hand-over happens in the first leg's bay, where this task is switched on.
        const BayFrame first = bayFrame(plan, plan.bays.at(level.legs.front().to));
        // In this task's frame: its local x is `into`, z is `along`.
        const glm::vec3 rel = first.centre - f.centre;
        const glm::vec3 local{glm::dot(rel, f.into), 2.0f, glm::dot(rel, f.along)};
        const float yaw = first.yaw - f.yaw;
        add(t, trigger("HandOver", "shiftControl", local, {6.0f, 4.0f, 15.0f}, yaw));
    }
    return t;
}

Json levels(const Plan& plan) {
    Json group = object("Levels");
    for (std::size_t k = 0; k < plan.levels.size(); ++k) {
        const Level& level = plan.levels[k];
        Json l = object("Level" + std::to_string(k + 1));
        l["active"] = false;
        Json start{{"type", "LevelStart"},
                   {"vehicle", truckPath(kStartVehicle[k] - 1)},
                   {"position", vec(plan.bayCentre(level.start) + glm::vec3(0, kTruckHeight, 0))},
                   {"yaw", mm(Plan::yawOf(plan.direction(level.start)))}};
        if (kIncomingVehicle[k] != 0) {
            const RoadPlace wait = waitingPlace(plan, level);
            start["waitingVehicle"] = truckPath(kIncomingVehicle[k] - 1);
            start["waitingPosition"] = vec(plan.bayCentre(wait) + glm::vec3(0, kTruckHeight, 0));
            start["waitingYaw"] = mm(Plan::yawOf(plan.direction(wait)));
        }
        components(l).push_back(std::move(start));
        for (std::size_t i = 0; i < level.legs.size(); ++i)
            add(l, task(plan, static_cast<int>(i + 1), level.legs[i].to, level, i == 1));
        add(group, std::move(l));
    }
    return group;
}

// One light head on the corner at the stop line, its lamps facing the drivers it serves. Sized
// to be read from 100 m, as a real one is: 0.6 m lamps (about 5 pixels there in the chase
// view) in a black housing on a backplate with a yellow rim, each lit lamp with a soft halo.
Json lightHead(const std::string& name, glm::vec3 at, float yaw) {
    Json h = object(name, at, yaw);
    Json pole = object("Pole", {0, 2.0f, 0});
    components(pole).push_back(mesh("box", {0.2f, 4.0f, 0.2f}, "#3d4147"));
    components(pole).push_back(boxCollider({0.2f, 4.0f, 0.2f}));
    add(h, std::move(pole));
    add(h, shownBox("Rim", {0, 4.8f, -0.06f}, {1.5f, 3.1f, 0.04f}, "#f2c200"));
    add(h, shownBox("Backplate", {0, 4.8f, -0.03f}, {1.34f, 2.94f, 0.04f}, "#121417"));
    add(h, shownBox("Housing", {0, 4.8f, 0.12f}, {0.9f, 2.5f, 0.3f}, "#22252a"));
    const char* names[] = {"Red", "Yellow", "Green"};
    const char* colours[] = {"#ff2a1a", "#ffb400", "#27e05a"};
    const char* halos[] = {"#8a2418", "#8a6210", "#1d7a3a"};
    for (int i = 0; i < 3; ++i) {
        const float y = 5.6f - 0.8f * i;
        add(h, shownBox(std::string("Lens") + names[i], {0, y, 0.28f}, {0.64f, 0.64f, 0.02f}, "#15171a"));
        Json lamp = object(names[i], {0, y, 0.3f});
        components(lamp).push_back(mesh("box", {0.6f, 0.6f, 0.04f}, colours[i], true));
        components(lamp).push_back({{"type", "Light"}, {"color", colours[i]}, {"intensity", 1.5}, {"range", 2.5}});
        // The halo: a dimmer ring round the lit lamp, lit and dark with it.
        add(lamp, shownBox("Halo", {0, 0, -0.01f}, {0.78f, 0.78f, 0.02f}, halos[i], 0.0f, true));
        lamp["active"] = i == 2;  // green until the traffic lights run
        add(h, std::move(lamp));
    }
    return h;
}

Json signals(const Plan& plan, const SceneOptions& options) {
    Json group = object("Signals");
    // Poles and housings merge for drawing; the lamps (with their lights) stay on their own.
    components(group).push_back({{"type", "StaticBatch"}, {"cellSize", 100}});
    const float hr = plan.halfRoad();
    for (const auto& j : plan.junctions) {
        if (j.kind != JunctionKind::Signal)
            continue;
        Json jo = object(j.name, j.centre);
        if (options.traffic) {
            components(jo).push_back({{"type", "TrafficJunction"}});
            components(jo).push_back({{"type", "TrafficLightController"},
                                      {"groups", 2},
                                      {"green", plan.signals.green},
                                      {"amber", plan.signals.amber},
                                      {"allRed", plan.signals.allRed},
                                      {"offset", j.signalOffset}});
        }
        for (Arm arm : plan.arms(j)) {
            const glm::vec3 d = armDirection(arm);
            const glm::vec3 heading = -d;                 // of a driver coming in on this arm
            const glm::vec3 right{heading.z, 0, -heading.x};
            const float yaw = Plan::yawOf(heading);
            const std::string n = std::to_string(static_cast<int>(arm));
            const std::string base = "/Signals/" + j.name + "/Approach" + n;
            Json ap = object("Approach" + n);
            // The pole stands at the back of the sidewalk: a long truck turning right here cuts
            // the corner with its rear and would strike a pole at the kerb.
            Json head = lightHead("Head", d * 8.6f + right * (hr + 2.2f), Plan::yawOf(d));
            if (options.traffic) {
                // North–south approaches are phase group 0, east–west group 1.
                components(head).push_back({{"type", "TrafficLightHead"},
                                            {"controller", "/Signals/" + j.name},
                                            {"group", (arm == Arm::South || arm == Arm::North) ? 0 : 1},
                                            {"red", base + "/Head/Red"},
                                            {"yellow", base + "/Head/Yellow"},
                                            {"green", base + "/Head/Green"},
                                            {"redZones", {base + "/RedLightZone"}}});
            }
            add(ap, std::move(head));
            // The signal zone covers the last 30 m of the incoming lane before the stop line.
            Json zone = trigger("SignalZone", "", d * 23.5f + right * (hr * 0.5f) + glm::vec3(0, 1.5f, 0),
                                {hr + 0.1f, 3.0f, 30.0f}, yaw);
            components(zone).push_back({{"type", "SignalDetector"},
                                        {"red", base + "/Head/Red"},
                                        {"yellow", base + "/Head/Yellow"},
                                        {"green", base + "/Head/Green"},
                                        {"redSign", hud::kRedSign},
                                        {"yellowSign", hud::kYellowSign},
                                        {"greenSign", hud::kGreenSign}});
            add(ap, std::move(zone));
            // The red-light zone lies just past the stop line; it is there only while red.
            Json red = trigger("RedLightZone", "", d * 6.5f + right * (hr * 0.5f) + glm::vec3(0, 1.5f, 0),
                               {hr + 0.1f, 3.0f, 2.0f}, yaw);
            components(red).push_back({{"type", "ViolationDetector"}});
            red["active"] = false;
            add(ap, std::move(red));
            add(jo, std::move(ap));
        }
        add(group, std::move(jo));
    }
    return group;
}

}  // namespace

Json buildScene(const Plan& plan, const SceneOptions& options) {
    Json scene;
    Json& objects = scene["objects"] = Json::array();
    objects.push_back(environment());
    Json town;
    town["template"] = "prefabs/Town";
    town["name"] = "Town";
    objects.push_back(std::move(town));
    objects.push_back(manager());
    objects.push_back(buildHud(plan, {options.career}));
    objects.push_back(vehicles(plan, options));
    objects.push_back(cameras(options));
    if (options.career)
        objects.push_back(levels(plan));
    objects.push_back(signals(plan, options));
    if (options.traffic)
        addTraffic(objects, plan);
    // The skid marks the trucks' wheels lay, one strip mesh for the whole scene.
    Json skid = object("Skidmarks");
    components(skid).push_back({{"type", "MeshRenderer"}, {"color", "#262626"}, {"transparent", true}});
    components(skid).push_back({{"type", "Skidmarks"}});
    objects.push_back(std::move(skid));
    Json timer = object("LevelTimer");
    components(timer).push_back({{"type", "TimerPerLevel"}, {"TimerMinutesText", "/Canvas/TimerPanel/Timer:Text"}});
    objects.push_back(std::move(timer));
    return scene;
}

namespace {

// Scene text a person can read and diff: anything that fits on a line stays on one line,
// bigger objects and lists open up one entry a line.
void write(const Json& j, int indent, std::string& out) {
    std::string flat = j.dump();
    if ((!j.is_structured() || static_cast<int>(flat.size()) + indent <= 110)) {
        out += flat;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 1), ' ');
    const bool isObject = j.is_object();
    out += isObject ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        if (isObject)
            out += Json(it.key()).dump() + ": ";
        write(*it, indent + 1, out);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + (isObject ? "}" : "]");
}

std::string text(const Json& j) {
    std::string out =
        "// Generated by tools/make_town from scenes/town_plan.json: edit the plan, not this file.\n";
    write(j, 0, out);
    return out + "\n";
}

}  // namespace

std::map<std::string, std::string> generateScenes(const Plan& plan, const std::filesystem::path& scenesDir,
                                                  bool traffic) {
    std::map<std::string, std::string> out;
    out["prefabs/Town.json"] = text(buildTown(plan));
    SceneOptions o{true, traffic, scenesDir};
    out["GamePlay.json"] = text(buildScene(plan, o));
    o.career = false;
    out["FreeMode2.json"] = text(buildScene(plan, o));
    return out;
}

}  // namespace town
