#pragma once
// The window a rendering benchmark draws into: shown, as the game plays, and without vsync so
// frames are not held to the display's rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/log.h"
#include "platform/window/window.h"

namespace dd::bench {

/// Pins Mesa's llvmpipe to `threads` rasterizer threads for the next window (a phone has two
/// or four cores to spare, the build machine fifteen); 0 leaves what the command line set.
/// llvmpipe reads LP_NUM_THREADS when a window's context is made.
inline void pinSoftwareThreads(int threads) {
    static const std::optional<std::string> given = [] {
        const char* v = std::getenv("LP_NUM_THREADS");
        return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    }();
    if (threads > 0) {
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    } else if (given) {
        setenv("LP_NUM_THREADS", given->c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

/// The open window, or null with the benchmark skipped (no display: run under xvfb-run).
/// `softwareThreads`: see pinSoftwareThreads.
inline std::unique_ptr<window::Window> openWindow(benchmark::State& state,
                                                  int softwareThreads = 0) {
    log::setStderr(false);
    pinSoftwareThreads(softwareThreads);
    window::Config config;
    config.hidden = false;
    config.vsync = false;
    auto win = window::open(config);
    if (!win)
        state.SkipWithError("no window: run under xvfb-run");
    return win;
}

}  // namespace dd::bench
