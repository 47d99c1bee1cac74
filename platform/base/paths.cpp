#include "platform/base/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dd::paths {
namespace {

// $<variable>/depotdrive, else ~/<fallback>/depotdrive, else a folder under /tmp; created.
std::string xdgDir(const char* variable, const char* fallback) {
    fs::path dir;
    if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / "depotdrive";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / fallback / "depotdrive";
    } else {
        dir = fs::temp_directory_path() / "depotdrive";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

// True when `path` is `folder` or lies inside it.
bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string dataDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::string stateDir() {
    return xdgDir("XDG_STATE_HOME", ".local/state");
}

std::string cacheDir() {
    return xdgDir("XDG_CACHE_HOME", ".cache");
}

std::string gameRoot() {
    static const std::string root = [] {
        if (const char* env = std::getenv("DEPOTDRIVE_ROOT"); env && *env)
            return std::string(env);
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec)
            return std::string(DEPOTDRIVE_SOURCE_DIR);
        // The game, its tests and its tools as built: the source tree is their data.
        if (isInside(exe, DEPOTDRIVE_BUILD_DIR))
            return std::string(DEPOTDRIVE_SOURCE_DIR);
        // Installed: the data folder sits where the install put it relative to bin/.
        return (exe.parent_path() / DEPOTDRIVE_DATA_FROM_BIN).lexically_normal().string();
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
