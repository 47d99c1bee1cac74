// Frames per second of the demo scene at 1280 × 720 in a window, and the process's peak
// memory. Run under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24"
//   build/default/bench/bench_render_fps   (one command line)
// llvmpipe shades on one thread per core; LP_NUM_THREADS=N pins that, so figures from
// machines with different core counts can be compared (docs/rendering.md, Performance).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/window/window_system.h"

namespace {

void BM_DemoSceneFrame(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::window::Config config;
    config.hidden = false;
    config.vsync = false;
    auto win = dd::window::open(config);
    if (!win) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    dd::audio::init(true);
    dd::EngineOptions o;
    o.headless = false;
    o.prefsFile = (std::filesystem::temp_directory_path() / "dd_bench_render.sqlite").string();
    dd::Engine engine(o);
    auto& system = static_cast<dd::WindowSystem&>(
        engine.addSystem(std::make_unique<dd::WindowSystem>(engine, std::move(win))));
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
    dd::audio::shutdown();
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
