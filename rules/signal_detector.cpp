/*
 * Copies the lit state of three lamps onto three signs while a player object heading the zone's
 * way is inside, and switches all three signs off when it leaves. The lamps are read afresh in
 * every stay callback, so a light that changes during the stay is followed. Nothing is remembered
 * between callbacks; the signs' own active flags hold the result.
 */
#include "rules/signal_detector.h"

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "rules/heading.h"

namespace dd::rules {

namespace {

// A stored mode other than 0 or 1 makes both callbacks ignore the player.
bool playerInEitherMode(dd::Engine& engine, const dd::GameObject& object) {
    const int mode = core::scene::prefInt(engine, core::PrefKeys::FreeMode);
    return object.compareTag("Player") && (mode == 0 || mode == 1);
}

// An unset lamp reference counts as unlit.
bool lit(const dd::ObjectRef& lamp) {
    return lamp && lamp->activeSelf();
}

}  // namespace

void SignalDetector::showSigns(bool redOn, bool yellowOn, bool greenOn) {
    core::scene::setActive(redSign, redOn);
    core::scene::setActive(yellowSign, yellowOn);
    core::scene::setActive(greenSign, greenOn);
}

void SignalDetector::onTriggerStay(dd::Collider& other) {
    const dd::GameObject& object = other.gameObject();
    if (!playerInEitherMode(engine(), object) || !headingMatches(object.transform(), transform()))
        return;
    // Each lit lamp overrides the one before; with none lit the signs stay as they are.
    if (lit(red))
        showSigns(true, false, false);
    if (lit(yellow))
        showSigns(false, true, false);
    if (lit(green))
        showSigns(false, false, true);
}

// There is no heading test here, so a vehicle that turned round inside still clears the signs.
void SignalDetector::onTriggerExit(dd::Collider& other) {
    if (playerInEitherMode(engine(), other.gameObject()))
        showSigns(false, false, false);
}

static const dd::Register<SignalDetector> registerSignalDetector("SignalDetector", [](auto& t) {
    t.hearsTriggersOf("Player");  // queued traffic in the zone is never paired with it
    t.field("red", &SignalDetector::red);
    t.field("yellow", &SignalDetector::yellow);
    t.field("green", &SignalDetector::green);
    t.field("redSign", &SignalDetector::redSign);
    t.field("yellowSign", &SignalDetector::yellowSign);
    t.field("greenSign", &SignalDetector::greenSign);
});

}  // namespace dd::rules
