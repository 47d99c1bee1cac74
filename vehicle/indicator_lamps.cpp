/*
 * Polls the HUD each frame and drives both lamp lists from it, keeping no state of its own: the
 * HUD object is looked up by name every time, so one that appears or goes is picked up on a later
 * update.
 */
#include "vehicle/indicator_lamps.h"

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"

namespace dd::vehicle {

namespace {

// The HUD's blinker for one side is showing.
bool blinkerShowing(const dd::GameObject* blinkers, int side) {
    // With a single child, side 0 still works and side 1 counts as dark.
    if (blinkers == nullptr || blinkers->transform().childCount() <= side) {
        return false;
    }
    return blinkers->transform().child(side)->gameObject().activeSelf();
}

void light(std::vector<dd::ComponentRef<dd::Light>>& lamps, bool on, float intensity) {
    for (auto& ref : lamps) {
        if (dd::Light* lamp = ref.get()) {
            // Overwrites whatever intensity the lamp itself was set up with.
            lamp->intensity = on ? intensity : 0.0f;
            lamp->setEnabled(on);
        }
    }
}

}  // namespace

void IndicatorLamps::update() {
    const dd::GameObject* blinkers = engine().world().find("IndicatorLights");
    light(left, blinkerShowing(blinkers, 0), intensity);
    light(right, blinkerShowing(blinkers, 1), intensity);
}

static const dd::Register<IndicatorLamps> registerIndicatorLamps("IndicatorLamps", [](auto& t) {
    t.field("left", &IndicatorLamps::left);
    t.field("right", &IndicatorLamps::right);
    t.field("intensity", &IndicatorLamps::intensity);
});

}  // namespace dd::vehicle
