#pragma once
// The window a rendering benchmark draws into: shown, as the game plays, and without vsync so
// frames are not held to the display's rate.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/base/log.h"
#include "platform/window/window.h"

namespace dd::bench {

/// The open window, or null with the benchmark skipped (no display: run under xvfb-run).
inline std::unique_ptr<window::Window> openWindow(benchmark::State& state) {
    log::setStderr(false);
    window::Config config;
    config.hidden = false;
    config.vsync = false;
    auto win = window::open(config);
    if (!win)
        state.SkipWithError("no window: run under xvfb-run");
    return win;
}

}  // namespace dd::bench
