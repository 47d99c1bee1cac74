#include "gameplay/hud_warnings.h"

#include "core/scene_helpers.h"
#include "gameplay/vehicle_link.h"
#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "vehicle/vehicle_camera.h"

void HudWarnings::hideAll() {
    for (const dd::ObjectRef* banner :
         {&parts_.trafficSignalViolation, &parts_.turnWithoutIndicator,
          &parts_.indicatorNotSwitchedOff, &parts_.collideWithObject})
        scene::setActive(*banner, false);
}

void HudWarnings::updateLives(int livesLeft) {
    scene::setActive(scene::entry(parts_.lives, livesLeft), false);
}

void HudWarnings::collisionFeedback() {
    if (dd::AudioSource* source = parts_.audioSource.get(); source && !parts_.collisionSound.empty())
        source->PlayOneShotByName(parts_.collisionSound);
    if (VehicleCamera* camera = vehicle::mainCamera(owner_.engine()))
        camera->Shake(0.5f);
}

void HudWarnings::indicatorLeftOn(bool shown) {
    scene::setActive(parts_.indicatorNotSwitchedOff, shown);
}
