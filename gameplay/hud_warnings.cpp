/*
 * Switches the HUD's warning banners and life icons, and plays the sound and camera shake of a
 * collision, through references to the HUD's own fields.
 */
#include "gameplay/hud_warnings.h"

#include "core/scene_helpers.h"
#include "gameplay/vehicle_link.h"
#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

void HudWarnings::hideAll() {
    for (const dd::ObjectRef* banner :
         {&parts_.trafficSignalViolation, &parts_.turnWithoutIndicator,
          &parts_.indicatorNotSwitchedOff, &parts_.collideWithObject})
        core::scene::setActive(*banner, false);
}

void HudWarnings::updateLives(int livesLeft) {
    // Hides one icon per call: with three icons, going from 3 lives to 2 hides index 2 and leaves
    // 0 and 1.
    core::scene::setActive(core::scene::entry(parts_.lives, livesLeft), false);
}

void HudWarnings::collisionFeedback() {
    // Sound and shake are independent, so a missing source, clip or camera drops only its own
    // half.
    if (dd::AudioSource* source = parts_.audioSource.get(); source && !parts_.collisionSound.empty())
        source->PlayOneShotByName(parts_.collisionSound);
    if (vehicle::VehicleCamera* camera = mainCamera(owner_.engine()))
        camera->Shake(0.5f);
}

void HudWarnings::indicatorLeftOn(bool shown) {
    core::scene::setActive(parts_.indicatorNotSwitchedOff, shown);
}

}  // namespace dd::gameplay
