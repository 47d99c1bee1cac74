#pragma once
// What the windowed game and the headless runner share at start-up.
#include "app/options.h"
#include "platform/frame/engine.h"

namespace dd::app {

/// Engine options from the command line (scenes folder, preference file, seed).
EngineOptions engineOptionsFrom(const Options& options);
/// Opens the log file in the data directory.
void openLogFile();
/// Loads --scene (a name or a build index), else build index 0. A scene that cannot be loaded
/// leaves an error line and an empty world.
void loadFirstScene(Engine& engine, const Options& options);

}  // namespace dd::app
