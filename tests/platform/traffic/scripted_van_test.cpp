// A scripted van or bus keeps clear of the AI cars in its lane, on the junction fixture: a bus
// behind an AI bus waiting at the red light stops short of it, and a van meets an AI bus that
// turns left out of the north approach into its lane just ahead of it; their footprints never
// meet.
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/footprint.h"
#include "platform/traffic/traffic_lanes.h"
#include "platform/traffic/waypoint_follower.h"
#include "traffic_scene.h"

namespace traffic_test {
namespace {

class ScriptedVanTest : public TrafficScene {
  protected:
    /// The junction fixture with the left turn the only way on from the north approach.
    void loadWithLeftTurnOnly() {
        dd::SceneLoader loader(engine().world(), engine().scenes());
        dd::SceneLoadResult r = loader.loadFile(fixtureFile("Junction4"));
        ASSERT_TRUE(r.ok()) << r.error;
        for (dd::GameObject* root : r.roots)
            world().addToWorld(*root);
        auto* north = object("/Traffic/Lanes/N_in")->getComponent<dd::TrafficLane>();
        north->next = {object("/Traffic/Lanes/J_N_E")->getComponent<dd::TrafficLane>()};
        network = world().findObjectOfType<dd::TrafficNetwork>();
        step();
    }
    /// A scripted van (or bus, 10 m long, as the town makes them) driving east along the south
    /// lanes from `x`.
    dd::GameObject& van(float x, bool bus = false) {
        dd::GameObject& path = world().createObject("VanPath");
        path.addComponent<dd::WaypointPath>().speed = 8.0f;
        for (float wx : {x, 140.0f}) {
            dd::GameObject& w = world().createObject("W");
            w.transform().setParent(&path.transform());
            w.transform().setPosition({wx, 0.0f, -1.75f});
        }
        dd::GameObject& v = world().createObject("Van");
        v.setTag("TrafficCar");
        v.transform().setPosition({x, 0.0f, -1.75f});
        v.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        v.addComponent<dd::Rigidbody>().isKinematic = true;
        dd::GameObject& body = world().createObject("Body");
        body.setTag("TrafficCar");
        body.transform().setParent(&v.transform(), false);
        body.transform().setLocalPosition({0.0f, 1.3f, 0.0f});
        body.addComponent<dd::BoxCollider>().size =
            bus ? glm::vec3{2.5f, 2.8f, 10.0f} : glm::vec3{2.0f, 2.0f, 5.0f};
        auto& follower = v.addComponent<dd::WaypointFollower>();
        follower.path = path.getComponent<dd::WaypointPath>();
        follower.startIndex = 1;
        return v;
    }
    /// The AI vehicle's footprint (its first one).
    dd::traffic::Footprint footprintOf(const dd::TrafficNetwork::CarView& car) const {
        dd::traffic::Footprint c;
        c.centre = {car.position.x, car.position.z};
        c.forward = glm::normalize(glm::vec2{car.forward.x, car.forward.z});
        const auto& spec = dd::traffic::specOf(car.kind);
        c.halfLength = spec.length * 0.5f;
        c.halfWidth = spec.width * 0.5f;
        return c;
    }
    /// Steps `seconds`, failing at the first step where the scripted vehicle touches the AI
    /// one; returns the scripted vehicle's lowest speed.
    float driveWithout(const dd::GameObject& v, double seconds) {
        const auto* follower = v.getComponent<dd::WaypointFollower>();
        float slowest = 100.0f;
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            step();
            const auto car = footprintOf(network->cars().front());
            for (const auto& print : dd::traffic::solidFootprints(v))
                if (dd::traffic::overlaps(print, car)) {
                    ADD_FAILURE() << "they touch at " << i * 0.02 << " s";
                    return slowest;
                }
            slowest = std::min(slowest, follower->currentSpeed());
        }
        return slowest;
    }
};

TEST_F(ScriptedVanTest, ABusStopsShortOfAnAIBusWaitingAtTheLight) {
    load("Junction4");  // east-west starts on red
    ASSERT_EQ(lanes().signalAt(lane("W_in")), dd::traffic::Signal::Red);
    ASSERT_TRUE(network->addCar(dd::traffic::VehicleKind::Bus, lane("W_in"),
                                lanes().lane(lane("W_in")).length - 2.0f));
    const dd::GameObject& bus = van(-120.0f, true);
    EXPECT_LT(driveWithout(bus, 30.0), 0.1f) << "it stood behind the waiting bus";
    EXPECT_GT(bus.transform().position().x, 0.0f) << "and drove on after it on green";
}

TEST_F(ScriptedVanTest, AVanSlowsBehindAnAIBusTurningIntoItsLane) {
    loadWithLeftTurnOnly();
    ASSERT_TRUE(network->addCar(dd::traffic::VehicleKind::Bus, lane("N_in"),
                                lanes().lane(lane("N_in")).length - 2.0f));
    const dd::GameObject& v = van(-62.0f);
    EXPECT_LT(driveWithout(v, 15.0), 6.0f) << "the van slowed for the bus";
    EXPECT_EQ(network->cars().front().lane, lane("E_out")) << "the bus is in the van's lane";
    EXPECT_GT(v.transform().position().x, 30.0f) << "and the van drove on behind it";
}

// What a van keeps clear of follows objects switched off and on, as lamps and zones are all
// through the town, without anything else in the hierarchy changing.
TEST_F(ScriptedVanTest, AVanSeesVehiclesSwitchedOffAndOn) {
    load("Junction4");
    auto parked = [&](float x, bool active) -> dd::GameObject& {
        dd::GameObject& o = world().createObject("Parked");
        o.setTag("Player");
        o.transform().setPosition({x, 1.0f, -1.75f});
        o.addComponent<dd::BoxCollider>().size = {2.0f, 2.0f, 4.0f};
        o.setActive(active);
        return o;
    };
    dd::GameObject& first = parked(-30.0f, true);
    dd::GameObject& second = parked(0.0f, false);
    const dd::GameObject& v = van(-62.0f);
    seconds(10.0);
    EXPECT_LT(v.getComponent<dd::WaypointFollower>()->currentSpeed(), 0.1f);
    EXPECT_LT(v.transform().position().x, -30.0f - 2.0f - 2.5f) << "it stopped short of the first";
    first.setActive(false);
    second.setActive(true);
    seconds(10.0);
    EXPECT_GT(v.transform().position().x, -30.0f) << "it drove on past where the first stood";
    EXPECT_LT(v.getComponent<dd::WaypointFollower>()->currentSpeed(), 0.1f);
    EXPECT_LT(v.transform().position().x, 0.0f - 2.0f - 2.5f) << "and stopped short of the second";
}

}  // namespace
}  // namespace traffic_test
