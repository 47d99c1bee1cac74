// The cars leave the junction to a player's truck (an obstacle on the lanes): they do not
// enter a turn path that crosses one the truck covers, or one it is about to take from the
// lane it is on near its line; at red or at a give-way line the truck takes nothing. A car
// waiting at the line beside the road the truck turns left into waits further back, out of
// its inside sweep, and one given the junction but still at its line waits for a truck that
// is already crossing in front of it.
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

TEST_F(TruckPriorityTest, CarsAtTheLineBesideARoadATruckTurnsLeftIntoWaitFurtherBack) {
    load("Junction4");
    // The car's approach (W_in) shows red, the others green.
    dd::traffic::LaneNetwork net = lanes();
    const int carHead = net.lane(lane("W_in")).lightHead;
    net.setSignalSource([=](int head) { return head == carHead ? Signal::Red : Signal::Green; });
    const float lineAt = net.lane(lane("W_in")).length;
    struct Case {
        const char* what;
        Obstacle truck;
        bool furtherBack;
    };
    const Case cases[] = {
        {"rolling up to its line, may turn left into W_out", onLane("S_in", 20.0f, 8.0f), true},
        {"turning left into W_out", onLane("J_S_W", 5.0f, 4.0f), true},
        {"at its line opposite: its left turn goes the other way", onLane("N_in", 1.0f), false},
        {"far back, standing", onLane("S_in", 60.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficSim sim(net, 1);
        ASSERT_TRUE(sim.spawn(VehicleKind::Bus, lane("W_in"), lineAt - 30.0f));
        sim.setObstacles({c.truck});
        for (int i = 0; i < 20 * 50; ++i)
            sim.step(0.02f);
        const dd::traffic::Car& bus = sim.cars()[0];
        ASSERT_EQ(bus.path[0], lane("W_in"));
        EXPECT_LT(bus.v, 0.05f);
        const float setback = lineAt - bus.s;
        if (c.furtherBack)
            EXPECT_GT(setback, 3.5f);
        else
            EXPECT_LT(setback, 1.5f);
    }
}

TEST_F(TruckPriorityTest, ACarGivenTheJunctionWaitsAtItsLineForATruckAlreadyCrossing) {
    load("Junction4");
    dd::traffic::LaneNetwork net = lanes();
    net.setSignalSource([](int) { return Signal::Green; });
    TrafficSim sim(net, 1);
    const int from = lane("N_in");
    ASSERT_TRUE(sim.spawn(VehicleKind::Bus, from, net.lane(from).length - 1.5f));
    sim.step(0.02f);
    const dd::traffic::Car& bus = sim.cars()[0];
    ASSERT_FALSE(bus.holds.empty()) << "a clear junction on green is the bus's";
    // Before it has crept over its line, the truck drives into a path across its own.
    const int turn = bus.holds.front();
    ASSERT_FALSE(net.lane(turn).conflicts.empty());
    sim.setObstacles({{net.lane(turn).conflicts.front(), 2.0f, 8.0f, 4.0f}});
    for (int i = 0; i < 8 * 50; ++i) {
        sim.step(0.02f);
        ASSERT_EQ(bus.path[0], from) << "drove into the junction after " << i * 0.02 << " s";
    }
    EXPECT_TRUE(bus.holds.empty());
    // Once the truck is through, the bus goes.
    sim.setObstacles({});
    for (int i = 0; i < 5 * 50 && bus.path[0] == from; ++i)
        sim.step(0.02f);
    EXPECT_NE(bus.path[0], from);
}

}  // namespace
}  // namespace traffic_test
