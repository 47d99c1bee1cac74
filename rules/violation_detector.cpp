#include "rules/violation_detector.h"

#include <algorithm>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "core/shared_flags.h"
#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "rules/heading.h"

namespace dd::rules {

bool& ViolationDetector::isViolationTrue = core::sharedFlags.violationPending;

namespace {

// A crossing is told per body (however many of its colliders take part), so a vehicle is
// known by its rigid body; a collider without one stands for itself.
std::uint64_t bodyOf(const dd::Collider& c) {
    const dd::Rigidbody* body = c.attachedRigidbody();
    return body ? body->id() : c.id();
}

}  // namespace

void ViolationDetector::start() {
    // Clears a pending violation left in the shared flags, whichever detector raised it.
    isViolationTrue = false;
}

void ViolationDetector::onEnable() {
    // The zone joins the physics world in the coming step (this one, when its light switched
    // it on in a physics step): whatever it overlaps then was already there.
    appearedAtStep_ = engine().clock().fixedSteps;
    presentBefore_.clear();
}

void ViolationDetector::onDisable() {
    presentBefore_.clear();
}

void ViolationDetector::onTriggerExit(dd::Collider& other) {
    presentBefore_.erase(std::remove(presentBefore_.begin(), presentBefore_.end(), bodyOf(other)),
                         presentBefore_.end());
}

void ViolationDetector::onTriggerEnter(dd::Collider& other) {
    if (engine().clock().fixedSteps == appearedAtStep_) {
        // Over the line before the light turned red: not a run of the red, now or while it
        // stays; leaving and coming back in is.
        presentBefore_.push_back(bodyOf(other));
        return;
    }
    if (std::find(presentBefore_.begin(), presentBefore_.end(), bodyOf(other)) !=
        presentBefore_.end())
        return;
    const dd::GameObject& object = other.gameObject();
    if (!object.compareTag("Player") || !headingMatches(object.transform(), transform()))
        return;
    const int mode = core::scene::prefInt(engine(), core::PrefKeys::FreeMode);
    if (mode == 1) {
        dd::log::info("SIGNLA VIOLATION OCCUR");
        if (gameplay::UIManager* hud = gameplay::findHud(engine()))
            core::scene::setActive(hud->TrafficSignalViolation, true);
        startRoutine(waitAndSetActiveFalse(2));
        return;
    }
    if (mode != 0)
        return;
    isViolationTrue = true;
    // With a rewarded video loaded the HUD offers a second chance instead.
    if (!gameplay::UIManager::rewardedVideoLoaded)
        core::scene::endLevel(engine(), core::ResultCodes::TrafficSignalViolation);
}

dd::Routine ViolationDetector::waitAndSetActiveFalse(float waitTime) {
    co_await dd::wait(waitTime);
    if (gameplay::UIManager* hud = gameplay::findHud(engine()))
        core::scene::setActive(hud->TrafficSignalViolation, false);
    dd::log::info("signal violation warning hidden");
}

static const dd::Register<ViolationDetector> registerViolationDetector(
    "ViolationDetector", [](auto& t) {
        t.staticField("isViolationTrue", &ViolationDetector::isViolationTrue);
        t.routine("waitAndSetActiveFalse", &ViolationDetector::waitAndSetActiveFalse);
    });

}  // namespace dd::rules
