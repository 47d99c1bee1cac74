#pragma once
// Where the game finds its data and keeps the player's.
#include <string>

namespace dd::paths {

/// The player's data folder: $XDG_DATA_HOME/depotdrive, else ~/.local/share/depotdrive
/// (created when missing).
std::string dataDir();
/// The game's install root holding scenes/ and assets/: $DEPOTDRIVE_ROOT, else the nearest
/// folder above the executable that has scenes/, else the source tree it was built from.
std::string gameRoot();
/// gameRoot() + "/scenes".
std::string scenesDir();
/// gameRoot() + "/assets".
std::string assetsDir();

}  // namespace dd::paths
