/*
 * Each function is one pure step: the caller passes the current value and stores the returned one,
 * so a fade lasts as many steps as the caller makes.
 */
#include "vehicle/lights_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"

namespace dd::vehicle::lights_sound {

using dd::math::lerp;
using dd::math::stepToward;

bool brakeLampsLit(bool brake, float accel, float speed) {
    return brake || accel < 0.0f || speed < 1.0f;
}

bool reverseLampsLit(int gear, float speed) {
    return speed > 2.0f && gear == 0;
}

float lampIntensity(float intensity, bool lit) {
    // From 0 a lit lamp reaches 8 in 16 calls.
    return stepToward(intensity, lit ? 8.0f : 0.0f, 0.5f);
}

float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM) {
    const float range = shiftUpRPM - idleRPM;
    // Idle 1000, shift-up 3000 and 2000 rpm give x = 0.5 and a pitch of 0.85.
    const float x = range != 0.0f ? (motorRPM - idleRPM) / range : 0.0f;
    return std::clamp(x * 0.5f + 0.6f, 0.0f, 10.0f);
}

float engineVolume(float volume, float accel) {
    return stepToward(volume, std::fabs(accel) + 0.5f, 0.01f);
}

float nitroVolume(float volume, bool boosting, float dt) {
    return boosting ? lerp(volume, 1.0f, dt * 10.0f) : stepToward(volume, 0.0f, dt * 2.0f);
}

float flameRate(float rate, bool burning, float dt) {
    return lerp(rate, burning ? 50.0f : 0.0f, dt * 10.0f);
}

}  // namespace dd::vehicle::lights_sound
