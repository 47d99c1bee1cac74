// The autopilot on a signalised junction with the real rule zones: it plans on the lane
// network, stops before the stop line while the light ahead is red, signals the turn through
// the arm zones, and drives on among AI cars without touching one.
#include <algorithm>

#include "platform/traffic/traffic_network.h"
#include "tests/autopilot/drive_fixture.h"

namespace autopilot_test {
namespace {

void expectNoFault(const std::vector<std::string>& log) {
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Violation"), std::string::npos) << line;
        EXPECT_EQ(line.find("SIGNLA"), std::string::npos) << line;
        EXPECT_EQ(line.find("Collision"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

TEST_F(AutopilotDrive, TurnsRightAtALightStoppingOnRedAndSignallingThroughTheArmZones) {
    // From 120 m down the south approach the truck meets the end of the north-south green
    // (12 s green, 3 s amber): it stops on red, goes on green, turns right (east).
    const auto trace = play(1, junctionScene(1, {60, -1.75f}, 0, 120), nullptr, 120);
    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "LevelComplete");
    EXPECT_EQ(levels[0]["lives"], 3);

    const auto routes = events(trace, "route");
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0]["lanes"], (nlohmann::json{"/Traffic/Lanes/S_in", "/Traffic/Lanes/J_S_E",
                                                  "/Traffic/Lanes/E_out"}));
    EXPECT_EQ(routes[0]["turns"], 1);
    EXPECT_EQ(routes[0]["stops"], 1);
    ASSERT_FALSE(events(trace, "stop for light").empty());
    EXPECT_FALSE(events(trace, "go").empty());
    EXPECT_GE(levels[0]["redStops"].get<int>(), 1);
    EXPECT_GT(turnsSeen["Right"], 0);
    expectNoFault(fixture_.logLines());
}

TEST_F(AutopilotDrive, StraightOnThroughTheJunctionAmongAICarsWithoutTouchingOne) {
    const auto trace = play(1, junctionScene(1, {1.75f, 90}, 12, 120), nullptr, 150);
    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "LevelComplete");
    EXPECT_EQ(levels[0]["lives"], 3);
    EXPECT_EQ(turnsSeen["Left"] + turnsSeen["Right"], 0) << "no turn, no indicator";
    expectNoFault(fixture_.logLines());
}

// A truck standing in a bay beside an approach gives way to a car coming up the lane before
// it pulls out (it used to swing out across such a car's way and be touched), then goes.
class PullOutOfABay : public AutopilotDrive {
  protected:
    /// The fuel truck at `truck` heading `turn` degrees about the vertical, 7 m off the lane
    /// whose middle passes `onLane`, a car 20 m behind it there, the checkpoint straight on.
    void drive(glm::vec3 truck, float turn, glm::vec3 onLane, glm::vec2 checkpoint) {
        nlohmann::json scene = nlohmann::json::parse(junctionScene(1, checkpoint, 0, 50));
        for (auto& o : scene["objects"])
            if (o["name"] == "Vehicles")
                for (auto& v : o["children"])
                    if (v["name"] == "FuelTruck") {
                        v["position"] = {truck.x, truck.y, truck.z};
                        v["rotation"] = {0.0, turn, 0.0};
                    }
        bool added = false;
        onFrame = [&](dd::Engine& engine) {
            auto* traffic = engine.world().findObjectOfType<dd::TrafficNetwork>();
            if (added || !traffic)
                return;
            const auto at = traffic->lanes().nearest(onLane, 1.0f);
            added = at && traffic->addCar(dd::traffic::VehicleKind::Car, at->lane, at->s - 20.0f);
        };
        const auto trace = play(1, scene.dump(1), nullptr, 150);
        ASSERT_TRUE(added);
        const auto levels = events(trace, "level");
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0]["result"], "LevelComplete");
        EXPECT_EQ(levels[0]["lives"], 3);
        int pullOuts = 0;
        for (const auto& e : events(trace, "give way"))
            pullOuts += e["light"] == "pulling out";
        EXPECT_EQ(pullOuts, 1) << "it waits once, for the car, and then goes";
        expectNoFault(fixture_.logLines());
    }
};

TEST_F(PullOutOfABay, OnTheSouthApproachItWaitsForTheCarComingNorth) {
    drive({9.0f, 1.2f, -50.0f}, 0.0f, {1.75f, 0, -50}, {1.75f, 90});
}

TEST_F(PullOutOfABay, OnTheWestApproachItWaitsForTheCarComingEast) {
    drive({-50.0f, 1.2f, -9.0f}, 90.0f, {-50, 0, -1.75f}, {90, -1.75f});
}

// The fuel truck going straight through the green used to meet an AI car turning across it
// in the junction (a free-mode warning at about 147 s): the cars now leave it the junction.
TEST_F(AutopilotDrive, FreeModeRoamsTheJunctionsArmsAmongAICarsWithoutAWarning) {
    // Two minutes of free mode: destination after destination round the junction, through the
    // lights, among the cars, and not one warning.
    const auto trace = play(1, junctionScene(1, {60, -1.75f}, 10, 120), nullptr, 180, true);
    const auto goals = events(trace, "roam");
    EXPECT_GE(goals.size(), 3u);
    for (const std::string& line : fixture_.logLines()) {
        EXPECT_EQ(line.find("freemode"), std::string::npos) << line;  // a collision warning
        EXPECT_EQ(line.find("is occured"), std::string::npos) << line;
        EXPECT_EQ(line.find("SIGNLA"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace autopilot_test
