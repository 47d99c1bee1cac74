// Each of the ten career levels of the real "GamePlay" scene, played headless through the
// HUD's own buttons: the truck is started with clutch, gear 1 and the accelerator, then
// placed in each task's bay in turn; the hand-over of levels 7 to 10 brings the waiting
// truck in, which drives off under the same buttons; the level completes on the frame after
// its last checkpoint, with no rule broken on the way.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/base/preference_store.h"
#include "platform/scene/scene_loader.h"
#include "tests/support/test_support.h"

namespace {

const char* kTruck[] = {"TruckLoader", "CarTransporter", "FuelTruck", "DumperTruck"};
const int kStartVehicle[10] = {3, 4, 1, 2, 3, 1, 3, 1, 4, 3};
const int kIncoming[10] = {0, 0, 0, 0, 0, 0, 4, 2, 2, 1};

struct Task {
    std::vector<double> position;
    double yaw = 0;
};

// The tasks of a level as the scene file lays them out.
std::vector<Task> tasksOf(int level) {
    std::string error;
    const auto scene = dd::SceneLoader::parseFile(dd::test::repoRoot() + "/scenes/GamePlay.json", error);
    EXPECT_TRUE(scene) << error;
    std::vector<Task> tasks;
    for (const auto& o : scene->at("objects")) {
        if (o.value("name", "") != "Levels")
            continue;
        for (const auto& t : o.at("children").at(level - 1).at("children"))
            tasks.push_back({t.at("position").get<std::vector<double>>(),
                             t.contains("rotation") ? t.at("rotation")[1].get<double>() : 0.0});
    }
    return tasks;
}

std::string place(double t, const std::string& truck, const Task& task) {
    std::ostringstream s;
    s << R"({"t":)" << t << R"(,"place":"/Vehicles/)" << truck << R"(","position":[)" << task.position[0]
      << "," << task.position[1] + 1.2 << "," << task.position[2] << R"(],"yaw":)" << task.yaw << "}\n";
    return s.str();
}

// Clutch, gear 1 (which lets the clutch go), the accelerator for two seconds, then the brake.
std::string driveOff(double t, const std::string& truck) {
    std::ostringstream s;
    s << R"({"t":)" << t << R"(,"release":"Brake"})" << "\n"
      << R"({"t":)" << t + 0.2 << R"(,"click":"Clutch"})" << "\n"
      << R"({"t":)" << t + 0.4 << R"(,"click":"1"})" << "\n"
      << R"({"t":)" << t + 0.6 << R"(,"press":"Race"})" << "\n"
      << R"({"t":)" << t + 2.6 << R"(,"probe":["/Vehicles/)" << truck << R"(:VehicleControl.speed"]})" << "\n"
      << R"({"t":)" << t + 2.6 << R"(,"release":"Race"})" << "\n"
      << R"({"t":)" << t + 2.7 << R"(,"press":"Brake"})" << "\n";
    return s.str();
}

class CareerLevel : public ::testing::TestWithParam<int> {};

TEST_P(CareerLevel, HudDrivenTruckReachesEveryCheckpointAndCompletesTheLevel) {
    const int level = GetParam();
    const std::string first = kTruck[kStartVehicle[level - 1] - 1];
    const bool handOver = kIncoming[level - 1] != 0;
    const std::string second = handOver ? kTruck[kIncoming[level - 1] - 1] : "";
    const auto tasks = tasksOf(level);
    ASSERT_EQ(tasks.size(), handOver ? 2u : 1u);

    std::ostringstream script;
    script << R"({"t":0.4,"click":"OK"})" << "\n" << driveOff(0.6, first);
    script << place(4.0, first, tasks[0]);
    double end = 5.5;
    if (handOver) {
        // Three seconds after the hand-over trigger the waiting truck is the one in play.
        script << R"({"t":8.0,"probe":["/Vehicles/)" << first << R"(","/Vehicles/)" << second
               << R"(","/Cameras/Cam)" << kIncoming[level - 1] << R"("]})" << "\n";
        script << driveOff(8.2, second) << place(12.0, second, tasks[1]);
        end = 13.5;
    }
    script << R"({"t":)" << end << R"(,"quit":true})" << "\n";

    dd::test::TempDir dir;
    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const auto run = dd::test::runGame({"--headless", "--level", std::to_string(level), "--prefs", prefs,
                                        "--script", dir.write("drive.jsonl", script.str()), "--trace", trace});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<double> speeds;
    long long lastCheckpoint = -1, completed = -1;
    bool handedOver = false, selected = false;
    std::vector<std::string> otherResults;
    for (const auto& e : dd::test::readTrace(trace)) {
        const std::string event = e.at("event");
        if (event == "log") {
            const std::string text = e.at("text");
            if (text == "CheckPoint" && completed < 0)
                lastCheckpoint = e.at("frame");
            handedOver |= text == "collider name shiftControl";
            selected |= text == "car " + std::to_string(kStartVehicle[level - 1]) + " is selected";
        } else if (event == "pref" && e.at("key") == "GameOver") {
            if (e.at("value") == "LevelComplete") {
                if (completed < 0)
                    completed = e.at("frame");
            } else {
                otherResults.push_back(e.at("value"));
            }
        } else if (event == "probe") {
            for (const auto& [key, value] : e.at("values").items()) {
                if (key.find(":VehicleControl.speed") != std::string::npos) {
                    speeds.push_back(value.get<double>());
                } else if (handOver) {
                    const bool on = value.at("active");
                    EXPECT_EQ(on, key != "/Vehicles/" + first) << key << " after the hand-over";
                }
            }
        }
    }
    EXPECT_TRUE(selected);
    EXPECT_TRUE(otherResults.empty()) << "the level ended otherwise: " << otherResults.front();
    ASSERT_EQ(speeds.size(), handOver ? 2u : 1u);
    for (double s : speeds)
        EXPECT_GT(s, 1.0) << "the accelerator moves the truck in play";
    EXPECT_EQ(handedOver, handOver);
    ASSERT_GE(completed, 0) << "the level never completed";
    EXPECT_EQ(completed, lastCheckpoint + 1) << "completion follows the last checkpoint by a frame";
}

INSTANTIATE_TEST_SUITE_P(AllTen, CareerLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
