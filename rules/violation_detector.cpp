/*
 * Reports a player who drives into the zone along its heading. Free mode shows a warning that a
 * routine hides again, while mode 0 raises a shared flag and ends the level unless a rewarded
 * video is loaded.
 */
#include "rules/violation_detector.h"

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "core/shared_flags.h"
#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "rules/heading.h"

// This is a reference, not a copy: a write here changes sharedFlags directly, and all detectors
// share the one flag.
bool& ViolationDetector::isViolationTrue = sharedFlags.violationPending;

void ViolationDetector::start() {
    // Clears a pending violation left in the shared flags, whichever detector raised it.
    isViolationTrue = false;
}

void ViolationDetector::onTriggerEnter(dd::Collider& other) {
    const dd::GameObject& object = other.gameObject();
    if (!object.compareTag("Player") || !headingMatches(object.transform(), transform()))
        return;
    const int mode = scene::prefInt(PrefKeys::FreeMode);
    if (mode == 1) {
        dd::log::info("SIGNLA VIOLATION OCCUR");
        if (UIManager* hud = findHud())
            scene::setActive(hud->TrafficSignalViolation, true);
        startRoutine(waitAndSetActiveFalse(2));
        // Free mode returns before the flag is touched, so no violation is left pending.
        return;
    }
    if (mode != 0)
        return;
    // Set before endLevel so that the flag is already up when the level ends.
    isViolationTrue = true;
    // With a rewarded video loaded the HUD offers a second chance instead.
    if (!UIManager::rewardedVideoLoaded)
        scene::endLevel(ResultCodes::TrafficSignalViolation);
}

dd::Routine ViolationDetector::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    if (UIManager* hud = findHud())
        scene::setActive(hud->TrafficSignalViolation, false);
    dd::log::info("signal violation warning hidden");
}

static const dd::Register<ViolationDetector> registerViolationDetector(
    "ViolationDetector", [](auto& t) {
        t.staticField("isViolationTrue", &ViolationDetector::isViolationTrue);
        t.routine("waitAndSetActiveFalse", &ViolationDetector::waitAndSetActiveFalse);
    });
