#pragma once
// A traffic fixture scene (tests/fixtures/traffic/<name>.json) in a fresh engine, stepped one
// physics step per frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/traffic/traffic_lights.h"
#include "platform/traffic/traffic_network.h"
#include "tests/support/test_support.h"

namespace traffic_test {

inline std::string fixtureFile(const std::string& name) {
    return dd::test::repoRoot() + "/tests/fixtures/traffic/" + name + ".json";
}

class TrafficScene : public ::testing::Test, public dd::test::EngineFixture {
  public:
    /// Loads the fixture with `population` AI cars (the fixtures hold none of their own).
    void load(const std::string& name, int population = 0) {
        dd::SceneLoader loader(engine().world(), engine().scenes());
        dd::SceneLoadResult r = loader.loadFile(fixtureFile(name));
        ASSERT_TRUE(r.ok()) << r.error;
        for (dd::GameObject* root : r.roots) {
            if (auto* n = root->getComponent<dd::TrafficNetwork>())
                n->population = population;
            world().addToWorld(*root);
        }
        network = world().findObjectOfType<dd::TrafficNetwork>();
        ASSERT_NE(network, nullptr);
        step();  // the network starts (and places its cars) in the first frame
    }
    /// Runs n physics steps of 0.02 s (one per frame).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine().frame(dd::Clock::kFixedStep);
    }
    void seconds(double s) { step(static_cast<int>(s / dd::Clock::kFixedStep + 0.5)); }

    const dd::traffic::TrafficSim& sim() const { return *network->simulation(); }
    const dd::traffic::LaneNetwork& lanes() const { return network->lanes(); }
    /// Id of the lane object "/Traffic/Lanes/<name>".
    int lane(const std::string& name) const {
        for (const auto& l : network->lanes().lanes())
            if (l.name == "/Traffic/Lanes/" + name)
                return l.id;
        ADD_FAILURE() << "no lane " << name;
        return 0;
    }
    dd::GameObject* object(const std::string& path) { return world().findByPath(path); }

    dd::TrafficNetwork* network = nullptr;
};

}  // namespace traffic_test
