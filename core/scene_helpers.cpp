/*
 * Gives the game's components null-tolerant access to scene objects, and the level-ending steps
 * they share. The look-ups return null on a miss and setActive() skips null, so calls can be
 * chained without checks in between. endLevel() and restartLevel() both leave the current scene
 * through the engine's scene loader.
 */
#include "core/scene_helpers.h"

#include "core/by_name.h"
#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace scene {

dd::PreferenceStore& prefs() {
    return dd::Engine::current().prefs();
}

int prefInt(const char* key) {
    return prefs().getInt(key);
}

int prefIndex(const char* key) {
    const int number = prefInt(key);
    // A stored 3 gives index 2; the -1 for numbers below 1 is turned into null by entry().
    return number >= 1 ? number - 1 : -1;
}

bool freeMode() {
    return prefInt(PrefKeys::FreeMode) == 1;
}

void setActive(const dd::ObjectRef& object, bool active) {
    setActive(object.get(), active);
}

void setActive(dd::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

dd::GameObject* entry(const std::vector<dd::ObjectRef>& list, int index) {
    // The negative test comes first, because the cast to an unsigned index below would turn -1
    // into a huge number.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

dd::GameObject* child(const dd::GameObject* object, int index) {
    if (!object || index < 0 || index >= object->transform().childCount())
        return nullptr;
    return &object->transform().child(index)->gameObject();
}

dd::GameObject* find(std::string_view name) {
    return dd::Engine::current().world().find(name);
}

dd::Text* textOn(const dd::GameObject* object) {
    return object ? object->getComponent<dd::Text>() : nullptr;
}

dd::Image* imageNamed(std::string_view name) {
    dd::GameObject* o = find(name);
    return o ? o->getComponent<dd::Image>() : nullptr;
}

void endLevel(const char* resultCode) {
    // The code is stored before the load because the result screen reads it back when it starts.
    prefs().setString(PrefKeys::GameOver, resultCode);
    dd::Engine::current().scenes().load("GameOver");
}

void hideRectBanner() {
    byname::call("AdsManagerWrapper", "HideRectBanner");
}

void restartLevel() {
    hideRectBanner();
    dd::Engine& engine = dd::Engine::current();
    engine.scenes().load(engine.scenes().activeIndex());
    // Time scale and volume are set on the engine, not on a scene object, so they are put back
    // explicitly along with the reload.
    engine.setTimeScale(1.0);
    engine.setVolume(1.0);
}

}  // namespace scene
