// The cars leave the junction to a player's truck (an obstacle on the lanes): they do not
// enter a turn path that crosses one the truck covers, or one it is about to take from the
// lane it is on near its line; at red or at a give-way line the truck takes nothing.
#include "traffic_scene.h"

namespace traffic_test {
namespace {

using dd::traffic::Obstacle;
using dd::traffic::Signal;
using dd::traffic::TrafficSim;
using dd::traffic::VehicleKind;

class TruckPriorityTest : public TrafficScene {
  protected:
    /// Whether a car standing 2 m before the end of `carLane` has driven into the junction
    /// within `seconds`, with the truck where `truck` says (its lane and metres along it).
    bool carEnters(dd::traffic::LaneNetwork net, const std::string& carLane, Obstacle truck,
                   double seconds = 8.0) {
        TrafficSim sim(net, 1);
        const int from = lane(carLane);
        EXPECT_TRUE(sim.spawn(VehicleKind::Car, from, net.lane(from).length - 2.0f));
        sim.setObstacles({truck});
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            sim.step(0.02f);
            if (sim.cars()[0].path[0] != from)
                return true;
        }
        return false;
    }
    Obstacle onLane(const std::string& name, float metresBeforeEnd, float speed = 0.0f) {
        const float end = lanes().lane(lane(name)).length - metresBeforeEnd;
        return {lane(name), end - 10.0f, end, speed};
    }
};

TEST_F(TruckPriorityTest, CarsKeepOutOfTheTurnPathsATruckTakesAtALight) {
    load("Junction4");
    // The truck's approach (S_in) shows `truckLamp`, the car's (N_in) green.
    auto withLamps = [&](Signal truckLamp) {
        dd::traffic::LaneNetwork net = lanes();
        const int truckHead = net.lane(lane("S_in")).lightHead;
        net.setSignalSource(
            [=](int head) { return head == truckHead ? truckLamp : Signal::Green; });
        return net;
    };
    struct Case {
        const char* what;
        Signal truckLamp;
        Obstacle truck;
        bool carEnters;
    };
    const Case cases[] = {
        {"at its line on green", Signal::Green, onLane("S_in", 1.0f), false},
        {"rolling up to its line on green", Signal::Green, onLane("S_in", 25.0f, 8.0f), false},
        {"in the junction, turning left", Signal::Red, onLane("J_S_W", 5.0f), false},
        {"at its line on red", Signal::Red, onLane("S_in", 1.0f), true},
        {"far back, standing, on green", Signal::Green, onLane("S_in", 60.0f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carEnters(withLamps(c.truckLamp), "N_in", c.truck), c.carEnters);
    }
}

TEST_F(TruckPriorityTest, ATruckWaitingAtAGiveWayLineTakesNothing) {
    load("TJunction");
    EXPECT_TRUE(carEnters(lanes(), "W_in", onLane("S_in", 1.0f)));
    EXPECT_FALSE(carEnters(lanes(), "W_in", onLane("J_S_W", 5.0f))) << "once in, it is in";
}

}  // namespace
}  // namespace traffic_test
