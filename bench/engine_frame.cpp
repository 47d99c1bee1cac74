// One headless frame with 1,000 active behaviours that do nothing each frame, and loading a
// scene file of 5,000 objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/scene/scene_loader.h"

namespace {

// A behaviour with an empty frame step: the engine calls it, it does nothing.
struct Idle : dd::Behaviour {
    void update() override {}
};

const dd::Register<Idle> registerIdle("BenchIdle", [](auto&) {});

std::filesystem::path benchDir() {
    auto dir = std::filesystem::temp_directory_path() / "depotdrive-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

dd::EngineOptions options() {
    dd::EngineOptions o;
    o.scenesDir = benchDir().string();
    o.prefsFile = (benchDir() / "prefs.sqlite").string();
    return o;
}

void BM_FrameWith1000IdleBehaviours(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::Engine engine(options());
    for (int i = 0; i < 1000; ++i)
        engine.world().createObject("o" + std::to_string(i)).addComponent<Idle>();
    engine.frame(1.0 / 60.0);  // starts
    for (auto _ : state)
        engine.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWith1000IdleBehaviours)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOf5000Objects(benchmark::State& state) {
    dd::log::setStderr(false);
    // 50 groups of 99 objects with a label and an idle behaviour each: 5,000 objects.
    nlohmann::json objects = nlohmann::json::array();
    for (int g = 0; g < 50; ++g) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 99; ++i) {
            children.push_back(
                {{"name", "item" + std::to_string(i)},
                 {"position", {i, 0, g}},
                 {"components", {{{"type", "Text"}, {"text", "label"}}, {{"type", "BenchIdle"}}}}});
        }
        objects.push_back({{"name", "group" + std::to_string(g)}, {"children", children}});
    }
    const auto file = benchDir() / "Demo.json";
    std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump(1);
    dd::Engine engine(options());
    for (auto _ : state) {
        if (!engine.scenes().loadNow("Demo"))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(engine.world().objectCount());
    }
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
}
BENCHMARK(BM_LoadSceneOf5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
