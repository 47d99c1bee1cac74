// Frames per second at 1280 × 720 in a window (multisampled where the driver offers it), and
// the process's peak memory: the demo scene, and the four trucks side by side
// (tests/fixtures/trucks/lineup). Run under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24"
//   build/default/bench/bench_render_fps   (one command line)
// llvmpipe shades on one thread per core; LP_NUM_THREADS=N pins that, so figures from
// machines with different core counts can be compared (docs/rendering.md, Performance).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "bench/bench_window.h"
#include "platform/window/window_system.h"

namespace {

// Renders the scene "Demo" of `scenesDir` (empty: the game's own) frame after frame with the
// game's window settings; with msaa_in_software 1, multisampled even in software (the cost of
// smooth edges there).
void renderScene(benchmark::State& state, const std::string& scenesDir) {
    auto win = dd::bench::openWindow(state);
    if (!win)
        return;
    dd::render::Settings look;
    look.softwareSamples = state.range(0) != 0;
    dd::EngineOptions o;
    o.headless = false;
    o.prefsFile = (std::filesystem::temp_directory_path() / "dd_bench_render.sqlite").string();
    o.scenesDir = scenesDir;
    dd::Engine engine(o);
    engine.audio().openDevice(true);
    auto& system = static_cast<dd::WindowSystem&>(
        engine.addSystem(std::make_unique<dd::WindowSystem>(engine, std::move(win), look)));
    if (!system.ok() || !engine.scenes().loadNow("Demo")) {
        state.SkipWithError("renderer or demo scene missing");
        return;
    }
    for (auto _ : state) {
        engine.frame(1.0 / 60.0);
        system.window().swap();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = system.stats().triangles;
    state.counters["samples"] = system.renderer().samples();
}

void BM_DemoSceneFrame(benchmark::State& state) {
    renderScene(state, "");
}
BENCHMARK(BM_DemoSceneFrame)
    ->ArgName("msaa_in_software")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

void BM_FourTrucksFrame(benchmark::State& state) {
    renderScene(state, DEPOTDRIVE_SOURCE_DIR "/tests/fixtures/trucks/lineup");
}
BENCHMARK(BM_FourTrucksFrame)
    ->ArgName("msaa_in_software")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
