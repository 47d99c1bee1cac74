#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>

#include "menus/settings_dialog.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/preference_store.h"

namespace dd::app {

EngineOptions engineOptionsFrom(const Options& options) {
    EngineOptions e;
    e.scenesDir = options.scenesDir;
    e.prefsFile = options.prefsFile;
    e.remoteConfigUrl = options.remoteConfigUrl;
    e.seed = options.seed.value_or(0);
    e.headless = options.headless;
    return e;
}

void openLogFile(const Options& options) {
    log::setStderrLevel(options.verbose ? log::Level::Info : log::Level::Error);
    log::setFile(paths::stateDir() + "/depotdrive.log");
}

bool gameDataPresent(const Options& options) {
    const std::string scenes = options.scenesDir.empty() ? paths::scenesDir() : options.scenesDir;
    std::error_code ec;
    for (const std::string& folder : {scenes, paths::assetsDir()}) {
        if (!std::filesystem::is_directory(folder, ec)) {
            log::error("Game data not found: no folder " + folder +
                       " (reinstall depotdrive, or set DEPOTDRIVE_ROOT to the folder that holds "
                       "scenes/ and assets/)");
            return false;
        }
    }
    return true;
}

bool openPreferences(Engine& engine) {
    const PreferenceStore& prefs = engine.prefs();
    return !prefs.refused() && !prefs.inUse();
}

bool loadFirstScene(Engine& engine, const Options& options) {
    // The player's volume and steering settings hold from the first frame on.
    menus::PlayerSettings::load(engine).apply(engine);
    std::string name = options.scene;
    if (options.level) {
        // What the level selection stores before it opens a career level.
        engine.prefs().setInt("FreeMode", 0);
        engine.prefs().setInt("LevelID", *options.level);
        if (name.empty())
            name = "GamePlay";
    } else if (name == "FreeMode2") {
        // What the free-mode truck selection stores before it opens the free-mode town: the
        // scene plays free mode whatever the profile played last.
        engine.prefs().setInt("FreeMode", 1);
        const int car = engine.prefs().getInt("FreeModeCarID");
        if (car < 1 || car > 4)
            engine.prefs().setInt("FreeModeCarID", 1);
    }
    const bool isIndex =
        !name.empty() &&
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (name.empty() || isIndex) {
        std::size_t index = 0;
        if (!name.empty()) {
            // An index past size_t's range is just as much not in the build.
            const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
            if (ec != std::errc())
                index = SIZE_MAX;
        }
        const auto& order = SceneManager::buildOrder();
        if (index >= order.size()) {
            log::error("Scene with build index " + name +
                       " couldn't be loaded because it is not in the build");
            return true;
        }
        name = order[index];
    }
    if (!engine.scenes().inBuild(name)) {
        log::error("Scene '" + name + "' couldn't be loaded because it is not in the build");
        return true;
    }
    return engine.scenes().loadNow(name);
}

}  // namespace dd::app
