// A left turn gives way to what comes the other way: a car waiting to turn left at a green
// light lets a player's truck or an AI car coming straight on pass first, and turns once
// they are through (or far enough off); the cars going straight on do not wait for it.
#include "traffic_scene.h"

namespace traffic_test {
namespace {

using dd::traffic::LaneNetwork;
using dd::traffic::Obstacle;
using dd::traffic::Signal;
using dd::traffic::TrafficSim;
using dd::traffic::VehicleKind;

class LeftTurnTest : public TrafficScene {
  protected:
    /// The junction with every light green, and from each lane named in `only` one way on.
    LaneNetwork greenWith(const std::map<std::string, std::string>& only) {
        std::vector<dd::traffic::LaneDesc> descs;
        for (const auto& l : lanes().lanes()) {
            dd::traffic::LaneDesc d{l.name, l.points, l.speedLimit, l.next, l.junction, l.stop,
                                    l.lightHead};
            for (const auto& [from, to] : only)
                if (l.name == "/Traffic/Lanes/" + from)
                    d.next = {lane(to)};
            descs.push_back(d);
        }
        std::vector<dd::traffic::JunctionDesc> junctions;
        for (const auto& j : lanes().junctions())
            junctions.push_back({j.name, j.centre, j.radius, j.signalised});
        LaneNetwork net(descs, junctions);
        net.setSignalSource([](int) { return Signal::Green; });
        return net;
    }
    static int firstStepOn(const std::vector<int>& trail, int lane) {
        for (std::size_t i = 0; i < trail.size(); ++i)
            if (trail[i] == lane)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(LeftTurnTest, ALeftTurnWaitsForAPlayersTruckComingStraightOn) {
    load("Junction4");
    const LaneNetwork net = greenWith({{"N_in", "J_N_E"}});
    const int from = lane("N_in"), turn = lane("J_N_E"), truckLane = lane("S_in");
    const float truckLine = net.lane(truckLane).length;
    struct Case {
        const char* what;
        float truckBack;  ///< metres from the truck's front to its line
        float speed;
        bool turns;  ///< within 4 s
    };
    const Case cases[] = {
        {"coming at 8 m/s, 5 s off", 40.0f, 8.0f, false},
        {"coming at 10 m/s, 6 s off", 60.0f, 10.0f, false},
        {"coming at 10 m/s, 8 s off: time enough", 80.0f, 10.0f, true},
        {"standing at its line", 1.0f, 0.0f, false},
        {"far off, 15 s away", 120.0f, 8.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficSim sim(net, 1);
        ASSERT_TRUE(sim.spawn(VehicleKind::Car, from, net.lane(from).length - 2.0f));
        const float front = truckLine - c.truckBack;
        sim.setObstacles({Obstacle{truckLane, front - 10.0f, front, c.speed}});
        bool turned = false;
        for (int i = 0; i < 200 && !turned; ++i) {
            sim.step(0.02f);
            turned = sim.cars()[0].path[0] == turn;
        }
        EXPECT_EQ(turned, c.turns);
    }
}

TEST_F(LeftTurnTest, ALeftTurnLetsAnOncomingCarThroughFirstAndNeitherTouches) {
    load("Junction4");
    const LaneNetwork net = greenWith({{"N_in", "J_N_E"}, {"S_in", "J_S_N"}});
    TrafficSim sim(net, 1);
    const int from = lane("N_in"), turn = lane("J_N_E");
    const int oncoming = lane("S_in"), straight = lane("J_S_N");
    // The oncoming car gets up to speed first; the left turner arrives at its line when it is
    // some 4 s from the junction.
    ASSERT_TRUE(sim.spawn(VehicleKind::Van, oncoming, 8.0f));
    while (net.lane(oncoming).length - sim.cars()[0].s > 45.0f)
        sim.step(0.02f);
    ASSERT_GT(sim.cars()[0].v, 8.0f);
    ASSERT_TRUE(sim.spawn(VehicleKind::Car, from, net.lane(from).length - 2.0f));
    std::vector<int> vanTrail, carTrail;
    for (int i = 0; i < 20 * 50; ++i) {
        sim.step(0.02f);
        vanTrail.push_back(sim.cars()[0].path[0]);
        carTrail.push_back(sim.cars()[1].path[0]);
        glm::vec3 a, fa, b, fb;
        sim.pose(sim.cars()[0], a, fa);
        sim.pose(sim.cars()[1], b, fb);
        ASSERT_GT(glm::length(a - b), 3.0f) << "they met at step " << i;
    }
    const int vanIn = firstStepOn(vanTrail, straight), carIn = firstStepOn(carTrail, turn);
    ASSERT_GE(vanIn, 0);
    ASSERT_GE(carIn, 0) << "the left turn is made once the way is clear";
    EXPECT_LT(vanIn, carIn) << "the car going straight on goes first";
    EXPECT_LT(vanIn, 5 * 50) << "without waiting for the left turn";
}

}  // namespace
}  // namespace traffic_test
