/*
 * Holds game-wide values on a single component and ties three of them to the preference store:
 * start() loads the unlocked-level count, the rated flag and the start counter. Only the last two
 * are written back here, the flag by Rateus() and the counter on each load. LevelCompleted()
 * raises the level number in memory and leaves both the store and the unlocked count alone.
 */
#include "core/game_manager.h"

#include <limits>

#include "core/game_configurations.h"
#include "core/preference_keys.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/frame/singleton.h"
#include "platform/object/type_registry.h"

namespace dd::core {

GameManager* GameManager::_instance(dd::Engine& engine) {
    return dd::Singleton<GameManager>::get(engine.world());
}

bool GameManager::isActive(dd::Engine& engine) {
    return _instance(engine) != nullptr;
}

// A manager created by this call keeps its field defaults until start() runs, so unlockedLevels()
// read straight afterwards gives 1 whatever the store holds.
GameManager& GameManager::instance(dd::Engine& engine) {
    return dd::Singleton<GameManager>::createdOnFirstUse(engine.world(), "_gamemanager");
}

void GameManager::start() {
    dd::log::info("GameManager StartCalled From Scene: " + engine().scenes().activeName());
    dd::log::info("Initilizing GameManager");
    LoadPersistantProperites();
}

// Not a plain refresh: each call, by name too, raises the stored start count by one.
void GameManager::LoadPersistantProperites() {
    dd::log::info("Loading Persistant Properites of GameManger");
    dd::PreferenceStore& prefs = engine().prefs();
    _unlockedLevels =
        prefs.getInt(PrefKeys::unlockedLevelsKey, GameConfigurations::UnlockedLevelsAtStart);
    // This only ever sets the flag; a missing or different string leaves the current value as it
    // is.
    if (prefs.getString(PrefKeys::Rateuskey) == "true")
        _rated = true;
    // Counting stops at the largest int: a stored count there must not overflow.
    const int stored = prefs.getInt(PrefKeys::gamecountkey, 0);
    // A missing key reads as 0, so the first start is stored as 1; a stored 4 becomes 5.
    const int starts = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    _GameCounter = starts;
    prefs.setInt(PrefKeys::gamecountkey, starts);
    prefs.flush();
}

void GameManager::Rateus() {
    _rated = true;
    engine().prefs().setString(PrefKeys::Rateuskey, "true");
    engine().prefs().flush();
}

void GameManager::LevelCompleted() {
    ++_levelNumber;
}

static const dd::Register<GameManager> registerGameManager("GameManager", [](auto& t) {
    t.field("_levelNumber", &GameManager::_levelNumber);
    t.field("_vehicleNumber", &GameManager::_vehicleNumber);
    t.field("_unlockedvehicleNumber", &GameManager::_unlockedvehicleNumber);
    t.field("_currency", &GameManager::_currency);
    t.field("_GameCounter", &GameManager::_GameCounter);
    t.field("_unlockedLevels", &GameManager::_unlockedLevels);
    t.field("_rated", &GameManager::_rated);
    t.field("_testMode", &GameManager::_testMode);
    t.field("_gameOverState", &GameManager::_gameOverState);
    t.op("LoadPersistantProperites", &GameManager::LoadPersistantProperites);
    t.op("Rateus", &GameManager::Rateus);
    t.op("LevelCompleted", &GameManager::LevelCompleted);
});

}  // namespace dd::core
