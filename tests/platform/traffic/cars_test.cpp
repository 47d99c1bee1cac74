// AI cars on the fixture roads: stopping at red and leaving on green, queues, give way, the
// player's truck ahead, respawns, and the same traffic from the same seed.
#include <algorithm>

#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "traffic_scene.h"

namespace traffic_test {
namespace {

using dd::traffic::Car;
using dd::traffic::Signal;
using dd::traffic::VehicleKind;

class CarsTest : public TrafficScene {
  protected:
    // Puts the N-S group `secondsToGreen` seconds (at most 37) before its green, red until
    // then: greens of 30 s make the N-S red 37 s long.
    void northSouthGreenIn(double secondsToGreen) {
        auto* c = object("/Traffic/J")->getComponent<dd::TrafficLightController>();
        c->green = 30.0f;
        const double cycle = c->program().cycle();
        c->offset = static_cast<float>(cycle - secondsToGreen - c->elapsed());
        step();
        ASSERT_EQ(lanes().signalAt(lane("S_in")), Signal::Red);
    }
    const Car& car(int i) const { return sim().cars()[static_cast<std::size_t>(i)]; }
    // A car runs up the south approach on a long green; the amber comes on when it is
    // `metresToLine` from the line at speed.
    void amberComesOn(float metresToLine) {
        load("Junction4");
        auto* controller = object("/Traffic/J")->getComponent<dd::TrafficLightController>();
        controller->green = 120.0f;  // time enough to get up to speed
        const int in = lane("S_in");
        ASSERT_TRUE(network->addCar(VehicleKind::Car, in, 10.0f));
        const float line = lanes().lane(in).length;
        while (car(0).s < line - metresToLine)
            step();
        ASSERT_GT(car(0).v, 10.0f);
        controller->offset = static_cast<float>(controller->green - controller->elapsed());
        step();
        ASSERT_EQ(lanes().signalAt(in), Signal::Amber);
    }
    // Metres of the car's front past the end of lane `approach` (negative: before it).
    float pastLine(const Car& c, int approach) const {
        if (c.path[0] == approach)
            return c.s - lanes().lane(approach).length;
        return c.s + 0.01f;  // on a turn path or beyond
    }
};

TEST_F(CarsTest, ACarStopsBeforeARedLineAndLeavesOnGreen) {
    load("Junction4");
    northSouthGreenIn(25.0);
    const int in = lane("S_in");
    ASSERT_TRUE(network->addCar(VehicleKind::Car, in, 10.0f));
    float closest = -1e9f;
    for (int i = 0; i < 24 * 50; ++i) {
        step();
        ASSERT_EQ(car(0).path[0], in) << "entered on red at step " << i;
        closest = std::max(closest, pastLine(car(0), in));
    }
    EXPECT_LT(closest, 0.0f);
    EXPECT_GT(closest, -3.0f) << "stops near the line, not far before it";
    EXPECT_LT(car(0).v, 0.01f);
    seconds(8.0);  // green from 25 s
    EXPECT_NE(car(0).path[0], in);
    EXPECT_GT(car(0).v, 2.0f);
}

TEST_F(CarsTest, OnAmberFarFromTheLineACarStops) {
    amberComesOn(60.0f);
    seconds(15.0);  // amber, all red and the other group's green
    EXPECT_EQ(car(0).path[0], lane("S_in"));
    EXPECT_LT(pastLine(car(0), lane("S_in")), 0.0f);
    EXPECT_LT(car(0).v, 0.01f);
}

TEST_F(CarsTest, OnAmberTooCloseToStopComfortablyACarGoesOn) {
    amberComesOn(12.0f);
    seconds(3.0);  // still amber
    EXPECT_NE(car(0).path[0], lane("S_in"));
    EXPECT_GT(car(0).v, 3.0f);
}

TEST_F(CarsTest, AQueueOfFiveStopsAndReleasesWithoutOverlapping) {
    load("Junction4");
    northSouthGreenIn(30.0);
    const int in = lane("S_in");
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(
            network->addCar(i == 2 ? VehicleKind::Bus : VehicleKind::Car, in, 80.0f - 14.0f * i));
    // Car 0 is the farthest ahead; each follows the one before it along the same lanes.
    auto minGap = [&] {
        float worst = 1e9f;
        for (int i = 1; i < 5; ++i) {
            const Car& lead = car(i - 1);
            const Car& me = car(i);
            if (me.path[0] != lead.path[0])
                continue;  // the leader has moved on to the next lane
            worst = std::min(worst, (lead.s - lead.length) - me.s);
        }
        return worst;
    };
    float worst = 1e9f;
    for (int i = 0; i < 29 * 50; ++i) {
        step();
        worst = std::min(worst, minGap());
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(car(i).path[0], in);
        EXPECT_LT(car(i).v, 0.01f);
    }
    EXPECT_LT(pastLine(car(0), in), 0.0f);
    EXPECT_GT(worst, 1.0f);
    // Green at 30 s: the queue moves off; the first cars clear the junction, none overlap.
    for (int i = 0; i < 12 * 50; ++i) {
        step();
        worst = std::min(worst, minGap());
    }
    EXPECT_GT(worst, 1.0f);
    int through = 0;
    for (int i = 0; i < 5; ++i)
        through += car(i).path[0] != in ? 1 : 0;
    EXPECT_GE(through, 3);
}

TEST_F(CarsTest, TheSideRoadGivesWayToACarOnThePriorityRoad) {
    load("TJunction");
    const int side = lane("S_in"), main = lane("W_in");
    // The priority car gets going; the side car turns up at its line when the other is about
    // three seconds from the junction.
    ASSERT_TRUE(network->addCar(VehicleKind::Car, main, 5.0f));
    while (car(0).s < lanes().lane(main).length - 28.0f)
        step();
    ASSERT_GT(car(0).v, 8.0f);
    ASSERT_TRUE(network->addCar(VehicleKind::Car, side, lanes().lane(side).length - 1.5f));
    bool sideEnteredFirst = false;
    float mainSlowest = 1e9f;
    for (int i = 0; i < 15 * 50; ++i) {
        step();
        const Car& m = car(0);
        const Car& s = car(1);
        if (s.path[0] != side && m.path[0] == main)
            sideEnteredFirst = true;
        if (m.path[0] == main)
            mainSlowest = std::min(mainSlowest, m.v);
    }
    EXPECT_FALSE(sideEnteredFirst);
    EXPECT_GT(mainSlowest, 3.5f) << "the priority car slows for its turn at most, never stops";
    EXPECT_NE(car(1).path[0], side) << "the side car goes once the way is clear";
}

// Every step the bodies stand where the simulation puts the cars and face the way they drive,
// also after the traffic's own object was turned and moved under them.
TEST_F(CarsTest, TheBodiesFollowTheSimulatedPoses) {
    load("Junction4", 6);
    int mismatched = 0, compared = 0;
    auto compare = [&] {
        for (const auto& c : network->cars()) {
            const dd::Transform& t = c.object->transform();
            ++compared;
            if (glm::length(t.position() - c.position) > 1e-3f ||
                glm::dot(t.forward(), c.forward) < 1.0f - 1e-4f)
                ++mismatched;
        }
    };
    for (int i = 0; i < 250; ++i) {
        step();
        compare();
    }
    dd::Transform& traffic = object("/Traffic")->transform();
    traffic.setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    traffic.setPosition({5.0f, 0.0f, -3.0f});
    for (int i = 0; i < 50; ++i) {
        step();
        compare();
    }
    EXPECT_EQ(compared, 6 * 300);
    EXPECT_EQ(mismatched, 0);
}

TEST_F(CarsTest, TheSameSeedGivesTheSameTrafficAndAnotherSeedOther) {
    // Two engines with the same seed, one with another, each with 20 cars for a minute.
    auto positions = [](std::uint64_t seed) {
        dd::test::TempDir dir;
        dd::EngineOptions o;
        o.prefsFile = (dir.path() / "prefs.sqlite").string();
        o.seed = seed;
        dd::Engine engine(o);
        dd::SceneLoader loader(engine.world(), engine.scenes());
        dd::SceneLoadResult r = loader.loadFile(fixtureFile("Junction4"));
        EXPECT_TRUE(r.ok()) << r.error;
        for (dd::GameObject* root : r.roots) {
            if (auto* n = root->getComponent<dd::TrafficNetwork>())
                n->population = 20;
            engine.world().addToWorld(*root);
        }
        for (int i = 0; i < 60 * 50; ++i)
            engine.frame(dd::Clock::kFixedStep);
        std::vector<float> out;
        for (const Car& c :
             engine.world().findObjectOfType<dd::TrafficNetwork>()->simulation()->cars()) {
            out.push_back(static_cast<float>(c.path[0]));
            out.push_back(c.s);
        }
        return out;
    };
    const auto a = positions(7), b = positions(7), c = positions(8);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// A pose asked for every step (as the bodies are placed) is the one a simulation asked only at
// the end gives: nothing of an earlier place is kept once a car has moved on.
TEST_F(CarsTest, PosesAskedEveryStepAreThoseWorkedOutAfresh) {
    load("Junction4");
    dd::traffic::TrafficSim watched(lanes(), 3), fresh(lanes(), 3);
    ASSERT_EQ(watched.populate(12, {6, 3, 1}), 12);
    ASSERT_EQ(fresh.populate(12, {6, 3, 1}), 12);
    glm::vec3 centre, forward;
    for (int i = 0; i < 40 * 50; ++i) {
        watched.step(0.02f);
        fresh.step(0.02f);
        for (const Car& c : watched.cars())
            watched.pose(c, centre, forward);
    }
    for (std::size_t i = 0; i < fresh.cars().size(); ++i) {
        glm::vec3 c1, f1, c2, f2;
        watched.pose(watched.cars()[i], c1, f1);
        fresh.pose(fresh.cars()[i], c2, f2);
        EXPECT_EQ(c1, c2);
        EXPECT_EQ(f1, f2);
    }
}

class PlayerTruckTest : public TrafficScene {
  protected:
    void SetUp() override {
        load("Loop");
        truck = world().instantiate("prefabs/FuelTruck");
        ASSERT_NE(truck, nullptr);
        // Parked on the south straight, heading along it (+x), 60 m in.
        engine().place(*truck, lanes().pointAt(lane("South"), 60.0f) + glm::vec3(0, 1.2f, 0),
                       dd::math::lookRotation({1, 0, 0}));
        seconds(1.0);  // settles on its wheels (the network finds it on its next search)
    }
    const Car& car0() const { return sim().cars()[0]; }
    dd::GameObject* truck = nullptr;
};

TEST_F(PlayerTruckTest, ACarBehindTheStoppedTruckStopsBehindIt) {
    ASSERT_TRUE(network->addCar(VehicleKind::Car, lane("South"), 12.0f));
    seconds(20.0);
    const Car& c = car0();
    EXPECT_EQ(c.path[0], lane("South"));
    EXPECT_LT(c.v, 0.01f);
    // The truck, centred 60 m in, covers the lane from its rear bumper on.
    ASSERT_EQ(sim().obstacles().size(), 1u);
    const float truckRear = sim().obstacles()[0].rearS;
    EXPECT_GT(truckRear, 53.0f);
    EXPECT_LT(truckRear, 58.0f);
    EXPECT_LT(c.s, truckRear - 0.4f) << "never into the truck";
    EXPECT_GT(c.s, truckRear - 4.0f) << "queues up close behind it";
}

TEST_F(PlayerTruckTest, ACarStuckBehindTheTruckForAMinuteRespawnsOutOfSight) {
    ASSERT_TRUE(network->addCar(VehicleKind::Van, lane("South"), 12.0f));
    seconds(30.0);
    EXPECT_EQ(sim().respawns(), 0);
    seconds(45.0);  // stuck for more than 60 s
    EXPECT_EQ(sim().respawns(), 1);
    glm::vec3 centre, forward;
    sim().pose(car0(), centre, forward);
    EXPECT_GT(glm::length(centre - truck->transform().position()), network->hideDistance);
    seconds(5.0);
    EXPECT_GT(car0().v, 1.0f) << "and drives on from there";
}

TEST_F(PlayerTruckTest, ATruckSwitchedOffIsNoObstacleUntilItIsSwitchedOnAgain) {
    seconds(1.0);
    EXPECT_FALSE(sim().obstacles().empty());
    truck->setActive(false);
    seconds(1.0);
    EXPECT_TRUE(sim().obstacles().empty());
    truck->setActive(true);
    seconds(1.0);
    EXPECT_FALSE(sim().obstacles().empty());
}

TEST_F(PlayerTruckTest, AICarsAreKinematicBodiesWithATrafficCarTrigger) {
    ASSERT_TRUE(network->addCar(VehicleKind::Bus, lane("Round"), 30.0f));
    step();
    dd::GameObject* bus = network->cars()[0].object;
    ASSERT_NE(bus, nullptr);
    auto* body = bus->getComponent<dd::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    int solid = 0, triggers = 0;
    for (dd::BoxCollider* b : bus->getComponentsInChildren<dd::BoxCollider>()) {
        if (b->isTrigger) {
            ++triggers;
            EXPECT_EQ(b->gameObject().tag(), "TrafficCar");
        } else {
            ++solid;
        }
    }
    EXPECT_EQ(solid, 1);
    EXPECT_EQ(triggers, 1);
    const glm::vec3 before = bus->transform().position();
    seconds(4.0);
    EXPECT_GT(glm::length(bus->transform().position() - before), 6.0f) << "moved along its lane";
}

}  // namespace
}  // namespace traffic_test
