#pragma once
// The gameplay fixture with real trucks on a flat road (tests/fixtures/drive), its level
// layouts moved so the checkpoints lie along a winding drive, run in-process with the
// autopilot playing it through the HUD and the trace recording what it did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "core/shared_flags.h"
#include "gameplay/game_play.h"
#include "gameplay/ui_manager.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "tests/support/test_support.h"
#include "vehicle/speed_units.h"
#include "vehicle/vehicle_control.h"

using namespace dd::core;
using namespace dd::vehicle;
using namespace dd::gameplay;

namespace autopilot_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The drive fixture with level `level`'s checkpoints at these points (x, z), in task order.
inline std::string driveScene(int level, const std::vector<glm::vec2>& checkpoints) {
    const std::string root = dd::test::repoRoot() + "/tests/fixtures/drive/";
    nlohmann::json scene =
        nlohmann::json::parse(readFile(root + "GamePlay.json"), nullptr, true, true);
    for (auto& o : scene["objects"]) {
        if (o["name"] != "Levels")
            continue;
        auto& layout = o["children"][static_cast<std::size_t>(level - 1)];
        auto& tasks = layout["children"];
        nlohmann::json first = tasks[0];
        tasks = nlohmann::json::array();
        for (std::size_t i = 0; i < checkpoints.size(); ++i) {
            nlohmann::json task = first;
            task["name"] = "Task" + std::to_string(i + 1);
            task["children"][0]["name"] = "ParkingPath" + std::to_string(i + 1);
            task["children"][0]["position"] = {checkpoints[i].x, 1, checkpoints[i].y};
            tasks.push_back(task);
        }
    }
    return scene.dump(1);
}

class AutopilotDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        UIManager::ResetStaticVariables();
        sharedFlags.violationPending = false;
        const std::string root = dd::test::repoRoot() + "/tests/fixtures/drive/";
        fixture_.writeScene("GameOver", readFile(root + "GameOver.json"));
        fixture_.writeScene("MainMenu", readFile(root + "MainMenu.json"));
        tracePath_ = (fixture_.dir().path() / "trace.jsonl").string();
    }
    void TearDown() override {
        fixture_.engine().trace().close();
        if (const char* keep = std::getenv("AUTOPILOT_KEEP_TRACE"))
            std::filesystem::copy_file(tracePath_, keep,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    /// Plays career level `level` of `scene` with the autopilot (and `planner`, if given)
    /// until the result scene or `seconds` of game time; returns the trace.
    std::vector<nlohmann::json> play(int level, const std::string& scene,
                                     dd::autopilot::Planner planner = nullptr, double seconds = 120,
                                     bool freeMode = false) {
        fixture_.writeScene("GamePlay", scene);
        dd::Engine& engine = fixture_.engine();
        engine.prefs().setInt("FreeMode", freeMode ? 1 : 0);
        engine.prefs().setInt("FreeModeCarID", 3);  // the fuel truck
        engine.prefs().setInt("LevelID", level);
        EXPECT_TRUE(engine.trace().open(tracePath_));
        engine.trace().recordLog();  // the game's log into the trace, as the runners do
        dd::autopilot::Autopilot::Options options;
        options.level = level;
        auto& pilot = static_cast<dd::autopilot::Autopilot&>(
            engine.addSystem(std::make_unique<dd::autopilot::Autopilot>(engine, options)));
        if (planner)
            pilot.setPlanner(std::move(planner));
        pilot_ = &pilot;
        EXPECT_TRUE(engine.scenes().loadNow("GamePlay"));
        for (int i = 0; i < static_cast<int>(seconds * 60) && !engine.quitRequested(); ++i) {
            fixture_.frames(1);
            if (onFrame)
                onFrame(engine);
            if (VehicleControl* truck = GamePlay::vehicleControl(engine);
                truck && engine.scenes().activeName() == "GamePlay") {
                lastSpeed = truck->speed;
                maxRpm = std::max(maxRpm, truck->motorRPM);
                gearsSeen.push_back(UIManager::gear);
                turnsSeen[UIManager::turn] += 1;
                if (dd::GameObject* manager = engine.world().findByPath("/_Manager"))
                    if (const GamePlay* play = manager->getComponent<GamePlay>())
                        tasksReached = play->currentTaskIndex;
            }
        }
        engine.trace().close();
        return dd::test::readTrace(tracePath_);
    }

    static std::vector<nlohmann::json> events(const std::vector<nlohmann::json>& trace,
                                              const std::string& what) {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace)
            if (e["event"] == "autopilot" && e["what"] == what)
                out.push_back(e);
        return out;
    }

    /// Called after every frame of play(), for a test to change the scene as it goes.
    std::function<void(dd::Engine&)> onFrame;
    dd::test::EngineFixture fixture_;
    dd::autopilot::Autopilot* pilot_ = nullptr;
    std::string tracePath_;
    float lastSpeed = -1;
    float maxRpm = 0;
    std::vector<int> gearsSeen;
    std::map<std::string, int> turnsSeen;
    int tasksReached = 0;  ///< the level's current task index, last seen in play
};

}  // namespace autopilot_test

namespace autopilot_test {

/// The drive fixture's HUD, levels and trucks on the traffic fixture's signalised four-arm
/// junction (tests/fixtures/traffic/Junction4.json: its ground, lanes, lights and red-light
/// zones) with `population` AI cars, arm zones tagged "1" (south) to "4" (west), the fuel
/// truck waiting on the south approach `back` metres before the junction, and level
/// `level`'s one checkpoint at `checkpoint` (x, z).
inline std::string junctionScene(int level, glm::vec2 checkpoint, int population, float back) {
    nlohmann::json scene = nlohmann::json::parse(driveScene(level, {checkpoint}));
    const std::string traffic = dd::test::repoRoot() + "/tests/fixtures/traffic/Junction4.json";
    nlohmann::json junction = nlohmann::json::parse(readFile(traffic), nullptr, true, true);
    nlohmann::json objects = nlohmann::json::array();
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Road")
            continue;  // the junction's ground instead
        if (o["name"] == "Vehicles")
            for (auto& v : o["children"])
                if (v["name"] == "FuelTruck")
                    v["position"] = {1.75, 1.2, -back};
        objects.push_back(o);
    }
    for (auto& o : junction["objects"]) {
        if (o["name"] == "Traffic")
            o["components"][0]["population"] = population;
        objects.push_back(o);
    }
    // Arm zones: in from 1 (south), right is 3 (east), left is 4 (west); 2 is north.
    nlohmann::json arms = {{"name", "Arms"}, {"children", nlohmann::json::array()}};
    const struct {
        const char* tag;
        float x, z, w, d;
    } zones[] = {{"1", 0, -16, 7, 4}, {"2", 0, 16, 7, 4}, {"3", 16, 0, 4, 7}, {"4", -16, 0, 4, 7}};
    for (const auto& z : zones)
        arms["children"].push_back(
            {{"name", std::string("Arm") + z.tag},
             {"tag", z.tag},
             {"position", {z.x, 1.5, z.z}},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {z.w, 3, z.d}}}}}});
    objects.push_back(arms);
    scene["objects"] = objects;
    return scene.dump(1);
}

}  // namespace autopilot_test
