#include "gameplay/second_chance.h"

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/component.h"

namespace dd::gameplay {

void SecondChance::offerIfDue() {
    dd::Engine& engine = owner_.engine();
    if (videoLoaded_ && pending_ && !engine.scenes().loadPending()) {
        core::scene::setActive(dialog_, true);
        engine.setTimeScale(0.0);
    }
}

void SecondChance::videoReady() {
    dd::log::info("on loaded video method");
    videoLoaded_ = true;
}

void SecondChance::close() {
    core::scene::setActive(dialog_, false);
    // The offer is used up: without this the frame step would reopen the dialog and hold the
    // game again.
    videoLoaded_ = false;
    owner_.engine().setTimeScale(1.0);
}

void SecondChance::watched() {
    close();
}

void SecondChance::declined() {
    close();
    core::scene::endLevel(owner_.engine(), core::ResultCodes::TrafficSignalViolation);
}

}  // namespace dd::gameplay
