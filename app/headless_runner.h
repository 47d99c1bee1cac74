#pragma once
// The headless runner: the game without a window, exactly 1/60 s of real time a frame, fed by
// a script and recording a trace. Same inputs, same trace, byte for byte.
#include "app/options.h"

namespace dd::app {

/// Real seconds of one headless frame.
constexpr double kHeadlessFrame = 1.0 / 60.0;

/// Runs the game headless; returns the process exit code (0, or 2 for a bad file).
int runHeadless(const Options& options);

}  // namespace dd::app
