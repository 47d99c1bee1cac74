/*
 * Gives scene buttons a set of small actions that reach the engine, the preferences and the game
 * manager. The objects to show or hide come in as arguments, apart from the level-complete dialog,
 * which is a bound field. The registration at the end ties each action to the name by which scene
 * data calls it.
 */
#include "menus/ui_button_helper.h"

#include <string>

#include "core/game_manager.h"
#include "core/preference_keys.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::menus {

namespace {

void tagged(const char* operation) {
    dd::log::info(std::string("[UIButtonHelper]           ") + operation);
}

// Lets the actions take a null object, for which nothing happens.
void setActive(dd::GameObject* o, bool active) {
    if (o)
        o->setActive(active);
}

}  // namespace

void UIButtonHelper::Load_Level(int load_level) {
    tagged("Load_Level");
    engine().scenes().load(load_level);
}

// The level number and the scene are separate: the number is stepped in the game manager, while
// the scene loaded is whatever index the button passes.
void UIButtonHelper::LoadNext_Level(int load_level) {
    tagged("LoadNext_Level");
    core::GameManager& manager = core::GameManager::instance(engine());
    // Level 3 becomes 4 and level 10 becomes 1. This happens before the load is requested, so the
    // new scene finds the new number.
    manager.LevelNumber(manager.LevelNumber() == 10 ? 1 : manager.LevelNumber() + 1);
    engine().scenes().load(load_level);
}

void UIButtonHelper::Restart_Level(dd::GameObject*) {
    tagged("Restart_Level");
}

// The rating is recorded and flushed before the dialogs are switched, so it does not depend on a
// later flush.
void UIButtonHelper::Rate_Us(dd::GameObject* Rate_us_dialogue, dd::GameObject* GameOver_Dilogue) {
    tagged("Rate_Us");
    engine().prefs().setString(core::PrefKeys::rateUs, "rated");
    engine().prefs().flush();
    setActive(GameOver_Dilogue, true);
    setActive(Rate_us_dialogue, false);
}

void UIButtonHelper::Rate_UsFromButton(dd::GameObject* Rate_us_dialogue) {
    Rate_Us(Rate_us_dialogue, gameOverDialogue.get());
}

void UIButtonHelper::RateUs() {
    tagged("RateUs");
}

void UIButtonHelper::More_Apps() {
    tagged("More_Apps");
}

void UIButtonHelper::Exit_Yes() {
    tagged("Exit_Yes");
    engine().quit();
}

void UIButtonHelper::Exit_No(dd::GameObject* Exit_Dilougue) {
    tagged("Exit_No");
    setActive(Exit_Dilougue, false);
}

void UIButtonHelper::Toggle_Object_ActiveState(dd::GameObject* go) {
    tagged("Toggle_Object_ActiveState");
    // Reads the object's own flag, so under a hidden parent a toggle changes the flag without
    // making the object visible.
    if (go)
        go->setActive(!go->activeSelf());
}

void UIButtonHelper::SetActive_True(dd::GameObject* obj) {
    setActive(obj, true);
}

void UIButtonHelper::SetActive_False(dd::GameObject* obj) {
    setActive(obj, false);
}

static const dd::Register<UIButtonHelper> registerUIButtonHelper("UIButtonHelper", [](auto& t) {
    t.field("gameOverDialogue", &UIButtonHelper::gameOverDialogue);
    t.op("Load_Level", &UIButtonHelper::Load_Level);
    t.op("LoadNext_Level", &UIButtonHelper::LoadNext_Level);
    t.op("Restart_Level", &UIButtonHelper::Restart_Level);
    // The name "Rate_Us" leads to the one-argument form, which supplies the level-complete dialog
    // from the field; the two-argument Rate_Us can be called from C++ only.
    t.op("Rate_Us", &UIButtonHelper::Rate_UsFromButton);
    t.op("RateUs", &UIButtonHelper::RateUs);
    t.op("More_Apps", &UIButtonHelper::More_Apps);
    t.op("Exit_Yes", &UIButtonHelper::Exit_Yes);
    t.op("Exit_No", &UIButtonHelper::Exit_No);
    t.op("Toggle_Object_ActiveState", &UIButtonHelper::Toggle_Object_ActiveState);
    t.op("SetActive_True", &UIButtonHelper::SetActive_True);
    t.op("SetActive_False", &UIButtonHelper::SetActive_False);
    t.op("feedBack", &UIButtonHelper::feedBack);
});

}  // namespace dd::menus
