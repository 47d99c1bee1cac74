// The two gameplay scenes of the town, loaded as the game loads them, hold what the gameplay
// components look up: the manager, the HUD's references, the vehicles with their cameras and
// view points, the ten level layouts with their checkpoints and hand-overs, the junctions'
// arm zones numbered by the turn rule and a signal and red-light zone on every signalised
// approach.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "gameplay/arrow.h"
#include "gameplay/game_play.h"
#include "gameplay/level_start.h"
#include "gameplay/minimap.h"
#include "gameplay/ui_manager.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/collider.h"
#include "platform/base/math.h"
#include "platform/base/preference_store.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "platform/traffic/traffic_lights.h"
#include "platform/traffic/traffic_network.h"
#include "platform/ui/widgets.h"
#include "rules/signal_detector.h"
#include "rules/vehicle_collision.h"
#include "rules/vehicle_indicator.h"
#include "rules/violation_detector.h"
#include "tests/support/test_support.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"
#include "vehicle/vehicle_gui.h"

using namespace dd::vehicle;
using namespace dd::gameplay;
using namespace dd::rules;

namespace {

using dd::GameObject;

std::vector<GameObject*> childrenOf(const GameObject& o) {
    std::vector<GameObject*> out;
    for (auto* t : o.transform().children())
        out.push_back(&t->gameObject());
    return out;
}

// Every object under `o` (itself included) with this name.
void named(GameObject& o, const std::string& name, std::vector<GameObject*>& out) {
    if (o.name() == name)
        out.push_back(&o);
    for (GameObject* c : childrenOf(o))
        named(*c, name, out);
}

bool isTrigger(const GameObject& o) {
    const auto* c = o.getComponent<dd::Collider>();
    return c && c->isTrigger;
}

class TownScene : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dd::log::setStderr(false);
        dd::EngineOptions options;
        options.prefsFile = (dir_.path() / "prefs.sqlite").string();
        engine_ = std::make_unique<dd::Engine>(options);
        ASSERT_TRUE(engine_->scenes().loadNow(GetParam()));
    }
    GameObject* at(const std::string& path) { return engine_->world().findByPath(path); }
    bool career() const { return std::string(GetParam()) == "GamePlay"; }

    dd::test::TempDir dir_;
    std::unique_ptr<dd::Engine> engine_;
};

TEST_P(TownScene, ManagerHudVehiclesAndCameras) {
    GameObject* manager = at("/_Manager");
    ASSERT_NE(manager, nullptr);
    auto* play = manager->getComponent<GamePlay>();
    auto* hud = manager->getComponent<UIManager>();
    ASSERT_TRUE(play && hud);
    for (const dd::ObjectRef* r : {&hud->pauseDialog, &hud->hintDialog, &hud->objectiveDialog,
                                   &hud->TrafficSignalViolation, &hud->TurnWithouIndicator,
                                   &hud->IndicatorNotSwitchedOff, &hud->CollideWithObject,
                                   &hud->rewardedVideoDialog, &hud->leftLight, &hud->rightLight, &play->truck2})
        EXPECT_TRUE(r->get());
    EXPECT_EQ(hud->lives.size(), 3u);
    ASSERT_EQ(play->vehicles.size(), 4u);
    ASSERT_EQ(hud->VehiclesMainCamera.size(), 4u);
    ASSERT_EQ(hud->backViewMirrors.size(), 4u);
    ASSERT_EQ(hud->SwitchCameraForReverse.size(), 4u);
    std::set<GameObject*> cameras;
    for (int k = 0; k < 4; ++k) {
        GameObject* v = play->vehicles[k].get();
        ASSERT_NE(v, nullptr) << "vehicle " << k + 1;
        EXPECT_FALSE(v->activeSelf()) << "vehicles wait until the controller brings one in";
        EXPECT_TRUE(v->compareTag("Player"));
        EXPECT_TRUE(v->getComponent<VehicleControl>() && v->getComponent<VehicleCollision>() &&
                    v->getComponent<VehicleIndicator>() && v->getComponent<VehicleGUI>())
            << v->name();
        // One camera object per vehicle, each its own, tagged for the controller to find.
        GameObject* cam = hud->VehiclesMainCamera[k].get();
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(cameras.insert(cam).second);
        EXPECT_TRUE(cam->compareTag("MainCamera"));
        EXPECT_NE(cam->getComponent<VehicleCamera>(), nullptr);
        EXPECT_FALSE(cam->activeSelf());
        EXPECT_TRUE(hud->backViewMirrors[k].get() && hud->SwitchCameraForReverse[k].get());
        // The view points and the arrow of the vehicle in play are found by name once it and
        // its camera are on: exactly one of each per vehicle.
        for (const char* view : {"View1", "View2", "View3"}) {
            std::vector<GameObject*> found;
            named(*v, view, found);
            named(*cam, view, found);
            EXPECT_EQ(found.size(), 1u) << v->name() << " " << view;
        }
        std::vector<GameObject*> arrows;
        named(*cam, "Arrow", arrows);
        named(*v, "Arrow", arrows);
        ASSERT_EQ(arrows.size(), 1u) << v->name();
        auto* arrow = arrows[0]->getComponent<Arrow>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->arrowOriginalposition.get() && arrow->arrowDashBoardViewPosition.get() &&
                    arrow->leftCamOffAtDashboardView.get() && arrow->SignalLightShowAtDashboardView.get());
    }
    std::vector<GameObject*> speed;
    ASSERT_NE(at("/Canvas"), nullptr);
    named(*at("/Canvas"), "Speed", speed);
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_NE(speed[0]->getComponent<dd::Text>(), nullptr);
    for (int g = 1; g <= 7; ++g)
        EXPECT_NE(at("/Canvas/Gear/" + std::to_string(g)), nullptr);
    EXPECT_EQ(at("/Levels") != nullptr, career()) << "only the career has level layouts";
}

TEST_P(TownScene, JunctionArmsAreNumberedByTheTurnRule) {
    ASSERT_NE(at("/Town/Junctions"), nullptr);
    GameObject& junctions = *at("/Town/Junctions");
    int fourArm = 0, tees = 0;
    for (GameObject* j : childrenOf(junctions)) {
        std::map<std::string, glm::vec3> zones;
        for (GameObject* c : childrenOf(*j))
            if (isTrigger(*c))
                zones[c->tag()] = c->transform().position() - j->transform().position();
        if (zones.empty())
            continue;  // a bend, no junction
        fourArm += zones.size() == 4;
        tees += zones.size() == 3;
        // Arm 1 south, 2 north, 3 east, 4 west: in from 1, right is 3 and left is 4.
        const std::map<std::string, glm::vec3> rule = {
            {"1", {0, 0, -1}}, {"2", {0, 0, 1}}, {"3", {1, 0, 0}}, {"4", {-1, 0, 0}}};
        for (const auto& [tag, offset] : zones) {
            ASSERT_TRUE(rule.count(tag)) << j->name() << " zone tag " << tag;
            EXPECT_GT(glm::dot(glm::normalize(glm::vec3(offset.x, 0, offset.z)), rule.at(tag)), 0.99f)
                << j->name() << " arm " << tag;
        }
    }
    EXPECT_GE(fourArm + tees, 12);
    EXPECT_GE(fourArm, 6);
    EXPECT_GE(tees, 4);
}

TEST_P(TownScene, EverySignalisedApproachHasASignalAndARedLightZoneFacingIn) {
    ASSERT_NE(at("/Signals"), nullptr);
    GameObject& signals = *at("/Signals");
    int junctions = 0;
    for (GameObject* j : childrenOf(signals)) {
        ++junctions;
        const glm::vec3 centre = j->transform().position();
        int approaches = 0;
        for (GameObject* a : childrenOf(*j)) {
            ++approaches;
            const auto signal = a->getComponentsInChildren<SignalDetector>(true);
            const auto red = a->getComponentsInChildren<ViolationDetector>(true);
            ASSERT_EQ(signal.size(), 1u) << a->path();
            ASSERT_EQ(red.size(), 1u) << a->path();
            for (dd::Component* zone : {static_cast<dd::Component*>(signal[0]), static_cast<dd::Component*>(red[0])}) {
                const dd::Transform& t = zone->gameObject().transform();
                // Along the incoming lane (square to the grid), toward the crossing.
                glm::vec3 toCentre = centre - t.position();
                toCentre.y = 0.0f;
                const glm::vec3 f = t.forward();
                EXPECT_GT(std::max(std::abs(f.x), std::abs(f.z)), 0.999f) << zone->gameObject().path();
                EXPECT_GT(glm::dot(f, glm::normalize(toCentre)), 0.9f) << zone->gameObject().path();
                EXPECT_TRUE(isTrigger(zone->gameObject()));
            }
            EXPECT_TRUE(signal[0]->red.get() && signal[0]->yellow.get() && signal[0]->green.get());
            EXPECT_TRUE(signal[0]->redSign.get() && signal[0]->yellowSign.get() && signal[0]->greenSign.get());
            // The red-light zone is out while the light is not red.
            EXPECT_EQ(red[0]->gameObject().activeSelf(), signal[0]->red.get()->activeSelf());
        }
        EXPECT_EQ(approaches, 4) << j->name();
    }
    EXPECT_GE(junctions, 6);
}

TEST_P(TownScene, TenLevelLayoutsWithTasksCheckpointsAndHandOvers) {
    if (!career()) {
        EXPECT_EQ(at("/Levels"), nullptr) << "free mode has no level layouts";
        return;
    }
    ASSERT_TRUE(at("/Levels") && at("/_Manager"));
    GameObject& levels = *at("/Levels");
    auto* play = at("/_Manager")->getComponent<GamePlay>();
    const auto layouts = childrenOf(levels);
    ASSERT_EQ(layouts.size(), 10u);
    const int startVehicle[10] = {3, 4, 1, 2, 3, 1, 3, 1, 4, 3};
    const int incoming[10] = {0, 0, 0, 0, 0, 0, 4, 2, 2, 1};
    std::set<std::pair<int, int>> starts;
    for (int k = 0; k < 10; ++k) {
        GameObject& layout = *layouts[k];
        EXPECT_FALSE(layout.activeSelf());
        auto* start = layout.getComponent<LevelStart>();
        ASSERT_NE(start, nullptr) << layout.name();
        EXPECT_EQ(start->vehicle.get(), play->vehicles[startVehicle[k] - 1].get()) << layout.name();
        EXPECT_EQ(start->waitingVehicle.get(),
                  incoming[k] ? play->vehicles[incoming[k] - 1].get() : nullptr) << layout.name();
        starts.insert({static_cast<int>(start->position.x), static_cast<int>(start->position.z)});
        // Inside the town's blocks (beyond the edge roads is the fence and the fields).
        for (const glm::vec3 p : {start->position, start->waitingPosition}) {
            if (p == glm::vec3(0.0f))
                continue;
            EXPECT_TRUE(p.x > 3.5f && p.x < 596.5f && p.z > 3.5f && p.z < 596.5f) << layout.name();
        }
        const auto tasks = childrenOf(layout);
        ASSERT_EQ(tasks.size(), incoming[k] ? 2u : 1u) << layout.name();
        int handOvers = 0;
        for (GameObject* task : tasks) {
            EXPECT_TRUE(task->compareTag("Task"));
            EXPECT_FALSE(task->activeSelf());
            int checkpoints = 0;
            for (GameObject* c : childrenOf(*task)) {
                checkpoints += c->name().find("ParkingPath") != std::string::npos && isTrigger(*c);
                handOvers += c->compareTag("shiftControl") && isTrigger(*c);
            }
            EXPECT_EQ(checkpoints, 1) << task->path();
        }
        EXPECT_EQ(handOvers, incoming[k] ? 1 : 0) << layout.name();
        if (incoming[k]) {
            // The incoming vehicle waits beside the hand-over, within a few bay lengths.
            GameObject* handOver = nullptr;
            for (GameObject* c : childrenOf(*tasks[1]))
                if (c->compareTag("shiftControl"))
                    handOver = c;
            ASSERT_NE(handOver, nullptr);
            EXPECT_LT(glm::distance(handOver->transform().position(), start->waitingPosition), 25.0f);
        }
    }
    EXPECT_GE(starts.size(), 7u) << "the levels start from different places";
}

// The HUD's controls stay on screen and clear of one another from 4:3 to 21:9, and none is
// smaller than a fingertip at 1280 × 720.
TEST_P(TownScene, HudControlsFitEveryScreenShapeWithoutOverlapping) {
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2560, 1080),
                                   glm::vec2(2400, 1080), glm::vec2(1600, 1200)}) {
        const dd::ui::Rect root = dd::ui::referenceRoot(screen);
        std::vector<std::pair<std::string, dd::ui::Rect>> controls;
        for (dd::Button* b : at("/Canvas")->getComponentsInChildren<dd::Button>()) {
            const GameObject& o = b->gameObject();
            if (!o.activeInHierarchy())
                continue;  // dialogs closed at start open over the controls on purpose
            if (o.transform().parent() && o.transform().parent()->gameObject().name() == "Panel")
                continue;  // the objective dialog's own button
            if (!o.getComponent<dd::Image>())
                continue;  // a key binding with nothing to touch (the pad's gear steps)
            controls.emplace_back(o.path(), dd::ui::rectOf(o, root));
        }
        ASSERT_EQ(controls.size(), 15u);  // 2 pedals, clutch, 7 gears, 2 indicators, camera, pause, home
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, r] = controls[i];
            EXPECT_TRUE(root.contains(r.min) && root.contains(r.max())) << name << " off a " << screen.x << "x" << screen.y << " screen";
            EXPECT_GE(std::min(r.size.x, r.size.y), 48.0f) << name;
            for (std::size_t k = i + 1; k < controls.size(); ++k) {
                const auto& [other, q] = controls[k];
                const bool apart = r.max().x <= q.min.x || q.max().x <= r.min.x || r.max().y <= q.min.y ||
                                   q.max().y <= r.min.y;
                EXPECT_TRUE(apart) << name << " overlaps " << other << " on " << screen.x << "x" << screen.y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothScenes, TownScene, ::testing::Values("GamePlay", "FreeMode2"));

// A fresh career engine at `level` in the town, its profile under `dir`, the game's shared
// statics back as at start-up; the caller loads "GamePlay".
std::unique_ptr<dd::Engine> careerEngine(const dd::test::TempDir& dir, int level) {
    UIManager::ResetStaticVariables();
    dd::EngineOptions options;
    options.prefsFile = (dir.path() / ("prefs" + std::to_string(level) + ".sqlite")).string();
    auto engine = std::make_unique<dd::Engine>(options);
    engine->prefs().setInt("FreeMode", 0);
    engine->prefs().setInt("LevelID", level);
    return engine;
}

// A career level starts its truck at its layout's start pose, and a hand-over level parks the
// incoming truck beside the hand-over, so the ten levels are ten different drives.
TEST(TownCareer, LevelsStartTheirTrucksAtTheirOwnPoses) {
    dd::log::setStderr(false);
    dd::test::TempDir dir;
    for (int level : {1, 4, 7, 9}) {
        const std::unique_ptr<dd::Engine> game = careerEngine(dir, level);
        dd::Engine& engine = *game;
        ASSERT_TRUE(engine.scenes().loadNow("GamePlay"));
        for (int i = 0; i < 3; ++i)
            engine.frame(1.0 / 60.0);
        GameObject* layout = engine.world().findByPath("/Levels/Level" + std::to_string(level));
        ASSERT_NE(layout, nullptr);
        auto* start = layout->getComponent<LevelStart>();
        ASSERT_TRUE(start && start->vehicle.get());
        GameObject& truck = *start->vehicle.get();
        EXPECT_TRUE(truck.activeInHierarchy()) << "level " << level;
        EXPECT_EQ(GamePlay::vehicleControl(engine), truck.getComponent<VehicleControl>())
            << "level " << level;
        const glm::vec3 at = truck.transform().position();
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(start->position.x, start->position.z)), 0.5f)
            << "level " << level;
        const float yaw = dd::math::toEuler(truck.transform().rotation()).y;
        EXPECT_NEAR(std::remainder(yaw - start->yaw, 360.0f), 0.0f, 2.0f) << "level " << level;
        if (GameObject* waiting = start->waitingVehicle.get()) {
            EXPECT_FALSE(waiting->activeSelf()) << "it waits switched off until the hand-over";
            EXPECT_LT(glm::distance(waiting->transform().position(), start->waitingPosition), 0.01f);
        }
    }
}

// The minimap shows the truck in play where it is, the current task's bay with the route to it
// along the roads, and each light's phase in its colour.
TEST(TownCareer, MinimapFollowsTheTruckTheTaskAndTheLights) {
    dd::log::setStderr(false);
    dd::test::TempDir dir;
    const std::unique_ptr<dd::Engine> game = careerEngine(dir, 7);
    dd::Engine& engine = *game;
    ASSERT_TRUE(engine.scenes().loadNow("GamePlay"));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0 / 60.0);
    };
    frames(3);
    dd::World& w = engine.world();
    auto* map = w.findByPath("/Canvas/Minimap")->getComponent<Minimap>();
    ASSERT_NE(map, nullptr);
    const glm::vec2 size = map->gameObject().getComponent<dd::RectTransform>()->size;
    auto offsetOf = [&](const char* path) { return w.findByPath(path)->getComponent<dd::RectTransform>()->offset; };
    GameObject* truck = &GamePlay::vehicleControl(engine)->gameObject();
    EXPECT_LT(glm::distance(offsetOf("/Canvas/Minimap/Truck"), map->toMap(truck->transform().position(), size)), 0.01f);
    // Level 7 starts heading east: the marker's east-pointing picture is not turned.
    EXPECT_NEAR(std::remainder(dd::math::toEuler(w.findByPath("/Canvas/Minimap/Truck")->transform().rotation()).z, 360.0f),
                0.0f, 1.0f);
    GameObject* task1 = w.findByPath("/Levels/Level7/Task1");
    GameObject* task2 = w.findByPath("/Levels/Level7/Task2");
    EXPECT_LT(glm::distance(offsetOf("/Canvas/Minimap/Destination"), map->toMap(task1->transform().position(), size)), 0.01f);
    // The route to it, dotted along the roads from the truck to the bay.
    std::vector<glm::vec2> dots;
    for (GameObject* d : childrenOf(*w.findByPath("/Canvas/Minimap/Route")))
        if (d->activeSelf())
            dots.push_back(d->getComponent<dd::RectTransform>()->offset);
    ASSERT_GT(dots.size(), 20u);
    EXPECT_LT(glm::distance(dots.front(), offsetOf("/Canvas/Minimap/Truck")), 3.0f);
    EXPECT_LT(glm::distance(dots.back(), offsetOf("/Canvas/Minimap/Destination")), 6.0f);
    std::vector<dd::ui::Rect> roads;
    for (GameObject* r : childrenOf(*w.findByPath("/Canvas/Minimap/Roads"))) {
        const auto* t = r->getComponent<dd::RectTransform>();
        roads.push_back({t->offset - t->size * 0.5f, t->size});
    }
    for (const glm::vec2 d : std::vector<glm::vec2>(dots.begin() + 1, dots.end() - 1)) {
        const bool onRoad = std::any_of(roads.begin(), roads.end(), [&](const dd::ui::Rect& r) {
            return r.contains(d - glm::vec2(1.0f)) || r.contains(d + glm::vec2(1.0f));
        });
        EXPECT_TRUE(onRoad) << "a route dot off the roads at " << d.x << ", " << d.y;
    }
    // The first task done, the map shows the second.
    task1->setActive(false);
    frames(2);
    EXPECT_LT(glm::distance(offsetOf("/Canvas/Minimap/Destination"), map->toMap(task2->transform().position(), size)), 0.01f);
    // North is up the map and east to the right.
    EXPECT_LT(map->toMap({0, 0, 500}, size).y, map->toMap({0, 0, 100}, size).y);
    EXPECT_LT(map->toMap({100, 0, 0}, size).x, map->toMap({500, 0, 0}, size).x);
    // Each dot shows its head's lamp: a head turned red (here by hand, or by the lights'
    // own cycle where the traffic runs them) paints its dot red, a green one green.
    for (const char* lamp : {"Red", "Yellow", "Green"})
        w.findByPath(std::string("/Signals/J22/Approach1/Head/") + lamp)->setActive(std::string(lamp) == "Red");
    for (int step = 0; step < 40; ++step) {
        frames(30);
        const bool red = w.findByPath("/Signals/J22/Approach1/Head/Red")->activeSelf();
        const bool green = w.findByPath("/Signals/J22/Approach1/Head/Green")->activeSelf();
        const dd::Color dot = w.findByPath("/Canvas/Minimap/Lights/LightJ22_0")->getComponent<dd::Image>()->color;
        if (red) {
            EXPECT_TRUE(dot.r > 0.8f && dot.g < 0.3f) << "at step " << step;
        }
        if (green) {
            EXPECT_TRUE(dot.g > 0.7f && dot.r < 0.3f) << "at step " << step;
        }
    }
}

// The town's traffic runs: 25 AI cars drive its lanes, every light head cycles with its
// red-light zone there exactly while it shows red, and the scripted group sets off.
TEST(TownCareer, TrafficDrivesTheTownAndTheRedLightZonesFollowTheLights) {
    dd::log::setStderr(false);
    dd::test::TempDir dir;
    const std::unique_ptr<dd::Engine> game = careerEngine(dir, 3);
    dd::Engine& engine = *game;
    ASSERT_TRUE(engine.scenes().loadNow("GamePlay"));
    dd::World& w = engine.world();
    ASSERT_NE(w.findByPath("/Traffic"), nullptr) << "the plan's traffic is switched off";
    engine.frame(1.0 / 60.0);
    auto* network = w.findByPath("/Traffic")->getComponent<dd::TrafficNetwork>();
    ASSERT_NE(network, nullptr);
    const auto before = network->cars();
    EXPECT_EQ(before.size(), 25u);
    std::vector<std::pair<dd::TrafficLightHead*, GameObject*>> heads;  // head, its red-light zone
    for (GameObject* j : childrenOf(*w.findByPath("/Signals")))
        for (GameObject* a : childrenOf(*j)) {
            auto* head = a->getComponentInChildren<dd::TrafficLightHead>(true);
            ASSERT_NE(head, nullptr) << a->path();
            ASSERT_EQ(head->redZones.size(), 1u);
            heads.emplace_back(head, head->redZones[0].get());
            EXPECT_EQ(head->redZones[0].get()->getComponent<ViolationDetector>() != nullptr, true);
        }
    ASSERT_EQ(heads.size(), 24u);
    int redSeen = 0, greenSeen = 0;
    for (int step = 0; step < 90; ++step) {  // 45 s: more than a full cycle
        for (int i = 0; i < 30; ++i)
            engine.frame(1.0 / 60.0);
        for (auto& [head, zone] : heads) {
            const bool red = head->red.get()->activeSelf();
            redSeen += red;
            greenSeen += head->green.get()->activeSelf();
            EXPECT_EQ(zone->activeSelf(), red) << zone->path() << " at " << step * 0.5 << " s";
        }
    }
    EXPECT_GT(redSeen, 0);
    EXPECT_GT(greenSeen, 0);
    // The AI cars have moved on; the scripted ones the starter started are driving.
    const auto after = network->cars();
    float moved = 0;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        moved += glm::distance(before[i].position, after[i].position);
    EXPECT_GT(moved / static_cast<float>(after.size()), 20.0f);
    GameObject* van = w.findByPath("/ScriptedTraffic/Van1");
    ASSERT_NE(van, nullptr);
    EXPECT_GT(glm::distance(van->transform().position(), glm::vec3(65, 0, -1.75f)), 50.0f);
}

}  // namespace
