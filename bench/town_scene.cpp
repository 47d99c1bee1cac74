// The town's career scene "GamePlay" (level 3, the truck loader driving off with the
// accelerator held): how long the scene takes to load, how many game seconds a wall second
// runs headless, and frames per second at 1280 × 720 in a window with 1, 2 and 4 llvmpipe
// threads beside the one-draw floor of the same frames. Run the window figure under Xvfb with
// Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/default/bench/bench_town_scene
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gameplay/ui_manager.h"
#include "platform/audio/audio.h"
#include "platform/frame/engine.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/base/preference_store.h"
#include "bench/bench_window.h"
#include "bench/render_floor.h"
#include "platform/window/window_system.h"

namespace {

// One store per run: a benchmark of another checkout running at the same time would otherwise
// set the level under this one's feet.
std::string prefsFile() {
    const auto file = std::filesystem::temp_directory_path() /
                      ("dd_bench_town_" + std::to_string(getpid()) + ".sqlite");
    {
        dd::PreferenceStore prefs(file.string());
        prefs.setInt("FreeMode", 0);
        prefs.setInt("LevelID", 3);
    }
    return file.string();
}

// Clutch, gear 1 and the accelerator held, as the HUD's buttons leave them.
void holdAccelerator() {
    UIManager::gear = 1;
    UIManager::race = 1.0f;
}

void BM_TownLoad(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::EngineOptions o;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    for (auto _ : state) {
        if (!engine.scenes().loadNow("GamePlay")) {
            state.SkipWithError("GamePlay did not load");
            return;
        }
        engine.frame(1.0 / 60.0);  // the starts: level layout, vehicle, HUD
    }
}
BENCHMARK(BM_TownLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_TownHeadless(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::EngineOptions o;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    if (!engine.scenes().loadNow("GamePlay")) {
        state.SkipWithError("GamePlay did not load");
        return;
    }
    engine.frame(1.0 / 60.0);
    holdAccelerator();
    constexpr int kFrames = 600;  // ten game seconds a round
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i)
            engine.frame(1.0 / 60.0);
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TownHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Frames as played, timed beside their one-draw floor (bench/render_floor.h); the argument
// pins llvmpipe's rasterizer threads (two is a phone's budget).
void BM_TownRender(benchmark::State& state) {
    auto win = dd::bench::openWindow(state, static_cast<int>(state.range(0)));
    if (!win)
        return;
    dd::EngineOptions o;
    o.headless = false;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    engine.audio().openDevice(true);
    auto& system = static_cast<dd::WindowSystem&>(
        engine.addSystem(std::make_unique<dd::WindowSystem>(engine, std::move(win))));
    if (!system.ok() || !engine.scenes().loadNow("GamePlay")) {
        state.SkipWithError("renderer or GamePlay missing");
        return;
    }
    engine.frame(1.0 / 60.0);
    // Driving: the objective read and closed, the truck rolling.
    if (dd::GameObject* objective = engine.world().findByPath("/Canvas/ObjectiveDialog"))
        objective->setActive(false);
    holdAccelerator();
    for (int i = 0; i < 120; ++i)
        engine.frame(1.0 / 60.0);
    dd::bench::timeFramesBesideFloor(state, system, [&] { engine.frame(1.0 / 60.0); });
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = system.stats().triangles;
}
BENCHMARK(BM_TownRender)
    ->ArgName("lp_threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
