/*
 * Wraps preferences, object look-ups and scene changes for the gameplay components. The look-ups
 * answer a bad index or a missing object with nullptr, and setActive() skips nullptr, so they can
 * be chained without tests in between. With a stored car number of 0, prefIndex() gives -1,
 * entry() turns that into nullptr, and nothing is switched.
 */
#include "core/scene_helpers.h"

#include "core/by_name.h"
#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace dd::core {

namespace scene {

dd::PreferenceStore& prefs(dd::Engine& engine) {
    return engine.prefs();
}

int prefInt(dd::Engine& engine, const char* key) {
    return prefs(engine).getInt(key);
}

// A stored 1 gives index 0 and a stored 4 gives 3.
int prefIndex(dd::Engine& engine, const char* key) {
    const int number = prefInt(engine, key);
    return number >= 1 ? number - 1 : -1;
}

bool freeMode(dd::Engine& engine) {
    return prefInt(engine, PrefKeys::FreeMode) == 1;
}

void setActive(const dd::ObjectRef& object, bool active) {
    setActive(object.get(), active);
}

void setActive(dd::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

// Negative indices are ruled out first, which keeps the later cast to an unsigned type from
// wrapping to a huge position.
dd::GameObject* entry(const std::vector<dd::ObjectRef>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

dd::GameObject* child(const dd::GameObject* object, int index) {
    if (!object || index < 0 || index >= object->transform().childCount())
        return nullptr;
    return &object->transform().child(index)->gameObject();
}

dd::GameObject* find(dd::Engine& engine, std::string_view name) {
    return engine.world().find(name);
}

dd::Text* textOn(const dd::GameObject* object) {
    return object ? object->getComponent<dd::Text>() : nullptr;
}

dd::Image* imageNamed(dd::Engine& engine, std::string_view name) {
    dd::GameObject* o = find(engine, name);
    return o ? o->getComponent<dd::Image>() : nullptr;
}

// The code is stored before the load is requested, so it is already in place when the result scene
// reads it.
void endLevel(dd::Engine& engine, const char* resultCode) {
    prefs(engine).setString(PrefKeys::GameOver, resultCode);
    engine.scenes().load("GameOver");
}

void hideRectBanner(dd::Engine& engine) {
    byname::call(engine, "AdsManagerWrapper", "HideRectBanner");
}

// Time scale and volume are set on the engine, so a level restarted while either is 0 runs at
// normal speed and is audible again.
void restartLevel(dd::Engine& engine) {
    hideRectBanner(engine);
    engine.scenes().load(engine.scenes().activeIndex());
    engine.setTimeScale(1.0);
    engine.setVolume(1.0);
}

}  // namespace scene

}  // namespace dd::core
