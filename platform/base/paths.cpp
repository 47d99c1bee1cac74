/*
 * Works out the game's folders from environment variables with fallbacks, counting an empty
 * variable as unset. The data folder is looked up on each call, the install root only once.
 */
#include "platform/base/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dd::paths {

std::string dataDir() {
    fs::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "depotdrive";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "depotdrive";
    } else {
        dir = fs::temp_directory_path() / "depotdrive";
    }
    std::error_code ec;
    // A failure is not reported: the path is returned either way.
    fs::create_directories(dir, ec);
    return dir.string();
}

std::string gameRoot() {
    static const std::string root = [] {
        if (const char* env = std::getenv("DEPOTDRIVE_ROOT"); env && *env)
            return std::string(env);
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // With the executable at /opt/game/bin/run and a folder /opt/game/scenes, this tries
            // /opt/game/bin, then returns /opt/game.
            for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
                if (fs::is_directory(p / "scenes", ec))
                    return p.string();
                // The root is its own parent, so without this stop the climb would not end.
                if (p == p.root_path())
                    break;
            }
        }
        return std::string(DEPOTDRIVE_SOURCE_DIR);
    }();
    return root;
}

std::string scenesDir() {
    return gameRoot() + "/scenes";
}
std::string assetsDir() {
    return gameRoot() + "/assets";
}

}  // namespace dd::paths
