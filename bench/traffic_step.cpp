// What the traffic costs per physics step: a parked player truck on the ground, with and
// without the six-junction grid's traffic (40 AI cars, 24 light heads), one engine frame of
// exactly one 0.02 s physics step per iteration, headless; and the car simulation alone.
// The traffic's share is the difference of the first two.
// Run: build/default/bench/bench_traffic_step --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/traffic/traffic_network.h"

namespace {

struct TownScene {
    std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / "dd_bench_traffic_prefs.sqlite";
    std::unique_ptr<dd::Engine> engine;
    dd::TrafficNetwork* network = nullptr;

    explicit TownScene(bool withTraffic) {
        dd::EngineOptions o;
        o.prefsFile = prefs.string();
        o.seed = 1;
        engine = std::make_unique<dd::Engine>(o);
        dd::SceneLoader loader(engine->world(), engine->scenes());
        dd::SceneLoadResult r = loader.loadFile(std::string(DEPOTDRIVE_SOURCE_DIR) +
                                                "/tests/fixtures/traffic/Grid6.json");
        if (!r.ok())
            throw std::runtime_error(r.error);
        for (dd::GameObject* root : r.roots) {
            auto* n = root->getComponent<dd::TrafficNetwork>();
            if (n && !withTraffic) {
                engine->world().discardDetached(*root);
                continue;
            }
            if (n)
                n->population = 40;
            engine->world().addToWorld(*root);
        }
        dd::GameObject* truck = engine->world().instantiate("prefabs/FuelTruck");
        engine->place(*truck, {75.0f, 1.2f, 40.0f}, glm::quat(1, 0, 0, 0));
        network = engine->world().findObjectOfType<dd::TrafficNetwork>();
        for (int i = 0; i < 60 * 50; ++i)  // a minute: queues have formed
            engine->frame(dd::Clock::kFixedStep);
    }
};

void stepFrames(benchmark::State& state, bool withTraffic) {
    TownScene scene(withTraffic);
    for (auto _ : state)
        scene.engine->frame(dd::Clock::kFixedStep);
    if (scene.network)
        state.counters["cars"] = static_cast<double>(scene.network->simulation()->cars().size());
}

void BM_PhysicsStepWithoutTraffic(benchmark::State& state) {
    stepFrames(state, false);
}
void BM_PhysicsStepWith40CarsAnd6Junctions(benchmark::State& state) {
    stepFrames(state, true);
}

void BM_CarSimulationStepAlone(benchmark::State& state) {
    TownScene scene(true);
    dd::traffic::TrafficSim sim(scene.network->lanes(), 1);
    sim.populate(40, {6, 3, 1});
    for (int i = 0; i < 3000; ++i)
        sim.step(0.02f);
    for (auto _ : state)
        sim.step(0.02f);
    state.counters["cars"] = static_cast<double>(sim.cars().size());
}

BENCHMARK(BM_PhysicsStepWithoutTraffic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepWith40CarsAnd6Junctions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarSimulationStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
