#pragma once
// The autopilot of a run, in either runner: on with --autopilot, else waiting for a demo drive.
#include "app/options.h"

namespace dd {
class Engine;
}

namespace dd::app {

/// Adds the autopilot to the engine: playing with --autopilot, else waiting for a demo drive;
/// `windowed` shows its label while it plays.
void startAutopilot(Engine& engine, const Options& options, bool windowed);

}  // namespace dd::app
