// Frames per second at 1280 × 720 in a window (multisampled where the driver offers it) beside
// the one-draw floor of the same frames, and the process's peak memory: the demo scene, and the four trucks side by side
// (tests/fixtures/trucks/lineup). Run under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24"
//   build/default/bench/bench_render_fps   (one command line)
// llvmpipe shades on one thread per core; LP_NUM_THREADS=N pins that, so figures from
// machines with different core counts can be compared (docs/rendering.md, Performance).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "bench/bench_window.h"
#include "bench/render_floor.h"
#include "platform/window/window_system.h"

namespace {

// Renders the scene "Demo" of `scenesDir` (empty: the game's own) frame after frame with the
// game's window settings, each frame timed beside its one-draw floor (bench/render_floor.h);
// lp_threads pins llvmpipe's threads (0: as the command line left them); with
// msaa_in_software 1, multisampled even in software (the cost of smooth edges there).
void renderScene(benchmark::State& state, const std::string& scenesDir) {
    auto win = dd::bench::openWindow(state, static_cast<int>(state.range(0)));
    if (!win)
        return;
    dd::render::Settings look;
    look.softwareSamples = state.range(1) != 0;
    dd::EngineOptions o;
    o.headless = false;
    o.prefsFile = (std::filesystem::temp_directory_path() /
                   ("dd_bench_render_" + std::to_string(getpid()) + ".sqlite"))
                      .string();
    o.scenesDir = scenesDir;
    dd::Engine engine(o);
    engine.audio().openDevice(true);
    auto& system = static_cast<dd::WindowSystem&>(
        engine.addSystem(std::make_unique<dd::WindowSystem>(engine, std::move(win), look)));
    if (!system.ok() || !engine.scenes().loadNow("Demo")) {
        state.SkipWithError("renderer or demo scene missing");
        return;
    }
    dd::bench::timeFramesBesideFloor(state, system, [&] { engine.frame(1.0 / 60.0); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = system.stats().triangles;
    state.counters["samples"] = system.renderer().samples();
}

// lp_threads, msaa_in_software: 1, 2 and 4 threads plain, and the machine's default both ways.
void renderArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"lp_threads", "msaa_in_software"});
    for (const auto& args : {std::vector<std::int64_t>{1, 0}, {2, 0}, {4, 0}, {0, 0}, {0, 1}})
        b->Args(args);
}

void BM_DemoSceneFrame(benchmark::State& state) {
    renderScene(state, "");
}
BENCHMARK(BM_DemoSceneFrame)
    ->Apply(renderArgs)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

void BM_FourTrucksFrame(benchmark::State& state) {
    renderScene(state, DEPOTDRIVE_SOURCE_DIR "/tests/fixtures/trucks/lineup");
}
BENCHMARK(BM_FourTrucksFrame)
    ->Apply(renderArgs)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
