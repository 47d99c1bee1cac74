#pragma once
// What the windowed game and the headless runner share at start-up.
#include "app/options.h"
#include "platform/frame/engine.h"

namespace dd::app {

/// Engine options from the command line (scenes folder, preference file, seed).
EngineOptions engineOptionsFrom(const Options& options);
/// Opens the log file in the state folder ($XDG_STATE_HOME/depotdrive/) and sets what standard
/// error shows: errors only, every line with --verbose.
void openLogFile(const Options& options);
/// True when the game's data (the scenes folder in use and assets/) is there; false after an
/// error line naming the missing folder: the game then stops with exit code 2.
bool gameDataPresent(const Options& options);
/// Opens the preference store; false (after its error line) if the file at --prefs is not a
/// store of ours and was left alone, or another running copy of the game plays on it: the
/// runner then stops with exit code 2.
bool openPreferences(Engine& engine);
/// Loads --scene (a name or a build index), else build index 0. A scene that is not in the
/// build leaves an error line and an empty world; one whose file fails to load leaves its
/// error line and returns false: the runner then stops with exit code 2.
bool loadFirstScene(Engine& engine, const Options& options);

}  // namespace dd::app
