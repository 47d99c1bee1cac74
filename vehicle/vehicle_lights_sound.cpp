// Lights and the boost: brake and reverse lamps, the boost reserve with its sound and flames.
#include <cmath>

#include "platform/base/math.h"
#include "vehicle/vehicle_control.h"

using dd::math::lerp;
using dd::math::stepToward;

namespace {
// Moves by 0.5 per call, not per second, so a full fade between 0 and 8 takes 16 calls. The light
// is disabled only once its intensity is exactly 0, which keeps it visible while it fades out.
void fade(dd::Light& light, bool on) {
    light.intensity = stepToward(light.intensity, on ? 8.0f : 0.0f, 0.5f);
    light.setEnabled(light.intensity != 0.0f);
}
}  // namespace

void VehicleControl::lights() {
    // Speeds below 1 count as braking, so the brake lamps also light on a standing vehicle.
    const bool braking = brake || accel < 0.0f || speed < 1.0f;
    for (auto& l : carLights.brakeLights) {
        if (dd::Light* light = l.get()) {
            fade(*light, braking);
        }
    }
    const bool reversing = speed > 2.0f && currentGear == 0;
    for (auto& l : carLights.reverseLights) {
        if (dd::Light* light = l.get()) {
            fade(*light, reversing);
        }
    }
}

void VehicleControl::boost(float dt) {
    dd::AudioSource* nitro = carSounds.nitro.get();
    dd::ParticleEmitter* flames[2] = {carParticles.shiftParticle1.get(),
                                      carParticles.shiftParticle2.get()};
    // While boosting, the reserve drains by 10 a second, so a full 100 lasts about 10 seconds.
    // Every other call refills it by 5 a second.
    if (shift && currentGear >= 2 && speed > 50.0f && shifmotor && std::fabs(steer) < 0.2f) {
        // Tested before the drain: the call that empties the reserve already falls back to
        // carPower, and the next one clears shifmotor, which ends the boost.
        if (powerShift == 0.0f) {
            shifmotor = false;
        }
        powerShift = stepToward(powerShift, 0.0f, dt * 10.0f);
        if (nitro != nullptr) {
            nitro->volume = lerp(nitro->volume, 1.0f, dt * 10.0f);
            if (!nitro->isPlaying()) {
                nitro->Play();
            }
        }
        curTorque = powerShift > 0.0f ? carSetting.shiftPower : carSetting.carPower;
        for (dd::ParticleEmitter* e : flames) {
            if (e != nullptr) {
                e->emissionRate =
                    lerp(e->emissionRate, powerShift > 0.0f ? 50.0f : 0.0f, dt * 10.0f);
            }
        }
        return;
    }
    // Re-arms only above 20, about 4 seconds of refilling from empty, so holding shift cannot
    // restart the boost on a sliver of reserve.
    if (powerShift > 20.0f) {
        shifmotor = true;
    }
    if (nitro != nullptr) {
        nitro->volume = stepToward(nitro->volume, 0.0f, dt * 2.0f);
        if (nitro->volume == 0.0f) {
            nitro->Stop();
        }
    }
    powerShift = stepToward(powerShift, 100.0f, dt * 5.0f);
    curTorque = carSetting.carPower;
    for (dd::ParticleEmitter* e : flames) {
        if (e != nullptr) {
            e->emissionRate = lerp(e->emissionRate, 0.0f, dt * 10.0f);
        }
    }
}
