// Driving into an AI car costs a life like any other collision, through the real physics
// contact between the truck and the car's solid collider.
#include "gameplay_scene.h"
#include "platform/base/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_loader.h"
#include "platform/traffic/traffic_network.h"
#include "rules/vehicle_collision.h"

using namespace dd::rules;

namespace gameplay_test {
namespace {

using TrafficContactTest = GameplayScene;

TEST_F(TrafficContactTest, RunningIntoAnAICarCostsALife) {
    career(3);
    dd::SceneLoader loader(engine().world(), engine().scenes());
    dd::SceneLoadResult r =
        loader.loadFile(std::string(DEPOTDRIVE_SOURCE_DIR) + "/tests/fixtures/traffic/Loop.json");
    ASSERT_TRUE(r.ok()) << r.error;
    for (dd::GameObject* root : r.roots)
        engine().world().addToWorld(*root);
    frames(2);
    auto* network = engine().world().findObjectOfType<dd::TrafficNetwork>();
    ASSERT_NE(network, nullptr);
    const auto& lanes = network->lanes();
    int south = -1;
    for (const auto& l : lanes.lanes())
        if (l.name == "/Traffic/Lanes/South")
            south = l.id;
    ASSERT_TRUE(network->addCar(dd::traffic::VehicleKind::Van, south, 80.0f));
    seconds(1.0);  // past the collision grace period of the level start
    auto lives = [&] {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            s += active("/Canvas/Lives/Life" + std::to_string(i)) ? "1" : "0";
        return s;
    };
    EXPECT_EQ(lives(), "111");
    // A real loader (the scene's own vehicles are kinematic stand-ins) comes up fast behind
    // the van, which has only just moved off.
    dd::GameObject* truck = engine().world().instantiate("prefabs/TruckLoader");
    ASSERT_NE(truck, nullptr);
    auto& collision = truck->addComponent<VehicleCollision>();  // as the gameplay scene adds it
    collision.gamePlay = &gamePlay();
    engine().place(*truck, {0.0f, 1.2f, 80.0f}, glm::quat(1, 0, 0, 0));  // away from the road
    ASSERT_EQ(scene(), "GamePlay");
    seconds(1.0);  // its own grace period
    ASSERT_EQ(scene(), "GamePlay");
    const float vanRear = network->simulation()->cars()[0].s - 5.2f;
    engine().place(*truck, lanes.pointAt(south, vanRear - 12.0f) + glm::vec3(0, 1.2f, 0),
                   dd::math::lookRotation({1, 0, 0}));
    truck->getComponent<dd::Rigidbody>()->setVelocity({12.0f, 0.0f, 0.0f});
    seconds(2.0);
    EXPECT_EQ(lives(), "110");
}

}  // namespace
}  // namespace gameplay_test
