#pragma once
// Where the game finds its data and keeps the player's, by the XDG base directories.
#include <string>

namespace dd::paths {

/// The player's data folder (saves, service files): $XDG_DATA_HOME/depotdrive, else
/// ~/.local/share/depotdrive (created when missing).
std::string dataDir();
/// The folder of the log: $XDG_STATE_HOME/depotdrive, else ~/.local/state/depotdrive
/// (created when missing).
std::string stateDir();
/// The folder for files the game can always make again (caches): $XDG_CACHE_HOME/depotdrive,
/// else ~/.cache/depotdrive (created when missing).
std::string cacheDir();
/// The game's data root holding scenes/ and assets/: $DEPOTDRIVE_ROOT, else the source tree
/// for a binary in the build tree, else the installed data beside the binary
/// (<prefix>/share/depotdrive for <prefix>/bin/depotdrive, wherever the prefix was copied).
std::string gameRoot();
/// gameRoot() + "/scenes".
std::string scenesDir();
/// gameRoot() + "/assets".
std::string assetsDir();

}  // namespace dd::paths
