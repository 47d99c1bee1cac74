#include "app/startup.h"

#include <cctype>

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

void openLogFile() {
    log::setFile(paths::dataDir() + "/depotdrive.log");
}

void loadFirstScene(Engine& engine, const Options& options) {
    // The player's volume and steering settings hold from the first frame on.
    PlayerSettings::load(engine).apply(engine);
    std::string name = options.scene;
    if (options.level) {
        // What the level selection stores before it opens a career level.
        engine.prefs().setInt("FreeMode", 0);
        engine.prefs().setInt("LevelID", *options.level);
        if (name.empty())
            name = "GamePlay";
    }
    const bool isIndex =
        !name.empty() &&
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (name.empty() || isIndex) {
        const std::size_t index = name.empty() ? 0 : std::stoul(name);
        const auto& order = SceneManager::buildOrder();
        if (index >= order.size()) {
            log::error("Scene with build index " + name +
                       " couldn't be loaded because it is not in the build");
            return;
        }
        name = order[index];
    }
    engine.scenes().loadNow(name);
}

}  // namespace dd::app
