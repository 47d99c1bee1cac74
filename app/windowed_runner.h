#pragma once
// The windowed game: an SDL window with OpenGL, sound, real frame time (clamped to 0.1 s),
// vsync or the --fps cap. With --screenshot FILE --at SECONDS it renders off screen (hidden
// window) at exactly 1/60 s a frame, writes the PNG after that much game time and exits.
// --script, --trace and --seconds work as headless (app/automation.h): a scripted drive can
// be watched, or screenshot at a moment of it.
#include "app/options.h"

namespace dd::app {

/// Runs the windowed game; returns the process exit code (1 when no window opens).
int runWindowed(const Options& options);

}  // namespace dd::app
