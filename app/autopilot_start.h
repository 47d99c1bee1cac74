#pragma once
// Switches the autopilot on for --autopilot, in either runner.
#include "app/options.h"

namespace dd {
class Engine;
}

namespace dd::app {

/// Adds the autopilot to the engine when the options ask for it; `windowed` shows its label.
void startAutopilot(Engine& engine, const Options& options, bool windowed);

}  // namespace dd::app
