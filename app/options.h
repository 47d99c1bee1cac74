#pragma once
// The command line of depotdrive.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dd::app {

struct Options {
    bool headless = false;
    std::string scene;      ///< name or build index; empty: build index 0
    std::string prefsFile;  ///< empty: prefs.sqlite in the data directory
    std::string scriptFile;
    std::string traceFile;
    std::string scenesDir;  ///< a folder of scene files to use instead of the game's
    std::string remoteConfigUrl;  ///< remote-configuration server (http or https)
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    bool help = false;
    bool version = false;        ///< print the version and exit
    bool verbose = false;        ///< info lines on standard error too, not only errors
    /// windowed: start fullscreen (true) or in a window (false), and remember it; unset: as
    /// the player left it last time
    std::optional<bool> fullscreen;
    std::string screenshotFile;  ///< windowed: write a PNG at `screenshotAt` and exit
    double screenshotAt = 0.0;   ///< seconds of game time before the screenshot
    int fpsCap = 0;              ///< windowed: frames per second cap, 0 = vsync
    /// A career level (1..10) to play: stored as "LevelID" with "FreeMode" 0 before the first
    /// scene loads, which is then "GamePlay" unless --scene names another.
    std::optional<int> level;
    bool autopilot = false;      ///< the autopilot plays, through the HUD's own buttons
    /// What the autopilot plays with: "touch" (the buttons, the stick), "keys" (the keyboard
    /// alone) or "pad" (a controller's buttons and stick).
    std::string hands = "touch";
};

/// Parses the arguments (without the program name). On a bad flag or value returns nullopt
/// and sets `error` to a message naming the flag.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

/// The help text printed by --help: every flag on one line, grouped.
std::string usage();
/// "depotdrive <version>", printed by --version.
std::string versionLine();

}  // namespace dd::app
