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
/// The run's exit code as far as the autopilot goes: 3 when its watchdog stopped a run that
/// stood still, else 0.
int autopilotExitCode(const Engine& engine);

}  // namespace dd::app
