/*
 * Lets the player pick a career level. Opening the screen clears the locks of the levels already
 * earned and stores the highest as the choice; tapping an open level replaces that choice. What
 * the gameplay scene receives is the stored level number, so each change of look goes with a write
 * to the preferences. Select then loads the scene after a delay.
 */
#include "menus/level_selection.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/game_configurations.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "services/ads/ad_requests.h"

namespace dd::menus {

namespace {

// Level 3 gives "2D/LevelSelection/3_2" when selected and "2D/LevelSelection/3_1" when not.
std::string spriteOf(int level, bool selected) {
    return "2D/LevelSelection/" + std::to_string(level) + (selected ? "_2" : "_1");
}

void setLook(dd::Engine& engine, int level, bool selected) {
    if (dd::Image* image = core::scene::imageNamed(engine, std::to_string(level)))
        image->sprite = spriteOf(level, selected);
}

}  // namespace

void LevelSelection::start() {
    core::scene::setActive(loadingImage, false);
    services::ads::showTopBanner(engine());
    SetDefaultLevel();
}

void LevelSelection::SetDefaultLevel() {
    dd::PreferenceStore& prefs = core::scene::prefs(engine());
    // A stored 0 means no progress has been saved yet; level 1 is opened so that the range below
    // is not empty.
    if (prefs.getInt(core::PrefKeys::UnlockedLevel) == 0) {
        prefs.setInt(core::PrefKeys::UnlockedLevel, 1);
        prefs.setInt(core::PrefKeys::FreeMode, 0);
    }
    // With every level completed "UnlockedLevel" is 11: all ten are open and the last one is
    // preselected, so Select never starts a level that does not exist.
    const int unlocked = std::min(prefs.getInt(core::PrefKeys::UnlockedLevel),
                                  core::GameConfigurations::TotalLevels);
    // With 4 stored, the overlays of buttons 1 to 4 are hidden and the later ones stay as the
    // scene has them.
    for (int n = 1; n <= unlocked; ++n)
        core::scene::setActive(
            core::scene::child(core::scene::find(engine(), std::to_string(n)), 0), false);
    prefs.setInt(core::PrefKeys::LevelID, unlocked);
    // Written on every visit, since the truck screen sets free mode to 1 and that value would
    // otherwise carry over into the career.
    prefs.setInt(core::PrefKeys::FreeMode, 0);
    setLook(engine(), unlocked, true);
}

void LevelSelection::SelectLevel(dd::GameObject* button) {
    if (!button)
        return;
    const std::string& name = button->name();
    dd::GameObject* lock = core::scene::child(core::scene::find(engine(), name), 0);
    // The overlay itself decides whether a level is open, so SetDefaultLevel must have run first.
    // A locked tap shows the message and keeps the earlier selection.
    if (lock && lock->activeSelf()) {
        core::scene::setActive(unlockedImage, true);
        return;
    }
    int level = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    // The number must fill the whole name: "10" is accepted, "10a" is logged and ignored before
    // any preference changes.
    if (ec != std::errc() || end != name.data() + name.size()) {
        dd::log::error("Level button \"" + name + "\" is not named after a level number");
        return;
    }
    core::scene::prefs(engine()).setInt(core::PrefKeys::LevelID, level);
    setLook(engine(), level, true);
    // Resets each other button instead of remembering the last one, so the preselected level loses
    // its look as well.
    for (int n = 1; n <= core::GameConfigurations::TotalLevels; ++n)
        if (n != level)
            setLook(engine(), n, false);
}

void LevelSelection::okBtnClicked() {
    core::scene::setActive(unlockedImage, false);
}

void LevelSelection::OnBack() {
    engine().scenes().load("MainMenu");
}

void LevelSelection::OnSelect() {
    if (services::ads::managerExists(engine()))
        services::ads::showInterstitial(engine());
    core::scene::setActive(loadingImage, true);
    // The load is left to a routine so that the loading image stays up for the pause before the
    // scene changes.
    startRoutine(loading_Delay());
}

dd::Routine LevelSelection::loading_Delay() {
    co_await dd::wait(2.0);
    engine().scenes().load("GamePlay");
}

static const dd::Register<LevelSelection> registerLevelSelection("LevelSelection", [](auto& t) {
    t.field("unlockedImage", &LevelSelection::unlockedImage);
    t.field("loadingImage", &LevelSelection::loadingImage);
    t.op("SetDefaultLevel", &LevelSelection::SetDefaultLevel);
    t.op("SelectLevel", &LevelSelection::SelectLevel);
    t.op("okBtnClicked", &LevelSelection::okBtnClicked);
    t.op("OnBack", &LevelSelection::OnBack);
    t.op("OnSelect", &LevelSelection::OnSelect);
    t.routine("loading_Delay", &LevelSelection::loading_Delay);
});

}  // namespace dd::menus
