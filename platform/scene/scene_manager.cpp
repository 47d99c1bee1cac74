/*
 * Decides which scene is active and swaps one for another. A request by name or index is checked
 * against the build order and the disk, then kept as a pending name; applyPending later hands it
 * to loadNow, which builds the new objects detached before it clears the world and adds them. A
 * later valid request replaces an earlier pending one, while a rejected request leaves it in
 * place.
 */
#include "platform/scene/scene_manager.h"

#include <filesystem>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/trace.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"

namespace dd {

SceneManager::SceneManager(World& world, Clock& clock, Trace& trace, std::string scenesDir)
    : world_(world), clock_(clock), trace_(trace), scenesDir_(std::move(scenesDir)) {}

const std::vector<std::string>& SceneManager::buildOrder() {
    static const std::vector<std::string> order = {"Splash",       "MainMenu", "LevelSelection",
                                                   "CarSelection", "GamePlay", "GameOver",
                                                   "FreeMode2",    "Demo",     "VehicleSelection"};
    return order;
}

std::string SceneManager::canonicalName(const std::string& name) {
    // The paint screen's buttons name the menus by these longer names.
    if (name == "MainMenuScene")
        return "MainMenu";
    if (name == "LevelSelectionScene")
        return "LevelSelection";
    return name;
}

// The match is exact, so other names must go through canonicalName first. "GamePlay" gives 4.
int SceneManager::buildIndexOf(const std::string& name) {
    const auto& order = buildOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string SceneManager::templateFileOf(const std::string& path) const {
    const std::string own = fileOf(path);
    std::error_code ec;
    if (std::filesystem::is_regular_file(own, ec))
        return own;
    const std::string game = paths::scenesDir() + "/" + path + ".json";
    // With neither file present the path in this manager's own folder is returned, so the result
    // is never empty.
    return std::filesystem::is_regular_file(game, ec) ? game : own;
}

std::string SceneManager::fileOf(const std::string& name) const {
    return scenesDir_ + "/" + name + ".json";
}

bool SceneManager::inBuild(const std::string& name) const {
    // The error_code overload makes a file system error count as a missing file instead of
    // throwing.
    std::error_code ec;
    return buildIndexOf(name) >= 0 && std::filesystem::is_regular_file(fileOf(name), ec);
}

void SceneManager::load(const std::string& requested) {
    const std::string name = canonicalName(requested);
    if (!inBuild(name)) {
        log::error("Scene '" + name + "' couldn't be loaded because it is not in the build");
        return;
    }
    pending_ = name;
}

void SceneManager::load(int buildIndex) {
    const auto& order = buildOrder();
    // The range test must come first, since it guards the indexing after it: with nine entries, 0
    // to 8 pass.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size()) ||
        !inBuild(order[buildIndex])) {
        log::error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return;
    }
    pending_ = order[static_cast<std::size_t>(buildIndex)];
}

bool SceneManager::applyPending() {
    if (pending_.empty())
        return false;
    const std::string name = std::move(pending_);
    // Emptied before the load, so a scene that fails is not tried again on the next call.
    pending_.clear();
    return loadNow(name);
}

bool SceneManager::loadNow(const std::string& requested) {
    const std::string name = canonicalName(requested);
    // Checked here too, because direct callers skip load() and the file may have gone since the
    // request.
    if (!inBuild(name)) {
        log::error("Scene '" + name + "' couldn't be loaded because it is not in the build");
        return false;
    }
    // Build the new scene first: bad scene data leaves the current scene as it is.
    SceneLoader loader(world_, *this);
    SceneLoadResult result = loader.loadFile(fileOf(name));
    if (!result.ok()) {
        log::error(result.error);
        return false;
    }
    // Clearing comes before adding, or the new roots would be cleared as well. Name, index and
    // load time are set in between, so anything that reads them while the roots are added sees the
    // new scene.
    world_.clearScene();
    activeName_ = name;
    activeIndex_ = buildIndexOf(name);
    clock_.levelLoadTime = clock_.time;
    trace_.event("scene", {{"name", name}, {"index", activeIndex_}});
    for (GameObject* root : result.roots)
        world_.addToWorld(*root);
    return true;
}

}  // namespace dd
