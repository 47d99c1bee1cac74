// Gearbox and engine of the vehicle: shift requests, automatic requests, reverse handling,
// engine RPM, torque and the engine sound.
#include <algorithm>
#include <cmath>

#include "gameplay/ui_manager.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "vehicle/vehicle_control.h"

using dd::math::stepToward;

void VehicleControl::ShiftUp() {
    const float t = sceneTime();
    if (t < shiftDelay) {
        return;
    }
    if (currentGear >= static_cast<int>(carSetting.gears.size()) - 1) {
        return;
    }
    if (dd::AudioSource* s = carSounds.switchGear.get(); s != nullptr && !s->isPlaying()) {
        s->Play();
    }
    currentGear = UIManager::gear;
    shiftDelay = t + 1.0f;
}

void VehicleControl::ShiftDown() {
    const float t = sceneTime();
    if (t < shiftDelay) {
        return;
    }
    if (currentGear < 1) {
        return;
    }
    if (dd::AudioSource* s = carSounds.switchGear.get(); s != nullptr && !s->isPlaying()) {
        s->Play();
    }
    currentGear = UIManager::gear;
    shiftDelay = t + 0.1f;
}

// A gear without a ratio (neutral -1 taken from the HUD, or past the end of a short table)
// drives on the nearest ratio the table has, so the truck stays drivable; an empty table
// gives no drive at all.
float VehicleControl::gearRatio(int g) const {
    const auto& gears = carSetting.gears;
    if (gears.empty()) {
        return 0.0f;
    }
    if (g < 0) {
        return gears.size() > 1 ? gears[1] : gears[0];
    }
    return gears[static_cast<std::size_t>(std::min<int>(g, static_cast<int>(gears.size()) - 1))];
}

void VehicleControl::automaticShift() {
    const int g = currentGear;
    if (g == 0 && accel > 0.0f) {
        if (speed < 5.0f) {
            ShiftUp();
        }
    } else if (g == 1 && accel < 0.0f) {
        if (speed < 5.0f) {
            ShiftDown();
        }
    } else if (motorRPM > carSetting.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        ShiftUp();
    } else if (motorRPM < carSetting.shiftDownRPM && g >= 2) {
        ShiftDown();
    }
}

void VehicleControl::reverseAndLean() {
    const int g = currentGear;
    if (g == 0) {
        carSetting.shiftCentre.z = accel / 5.0f;
        if (speed < gearRatio(0) * -10.0f) {
            accel = -accel;
        }
    } else {
        carSetting.shiftCentre.z = accel / static_cast<float>(g) / 5.0f;
    }
    carSetting.shiftCentre.x = -std::clamp(steer * speed / 100.0f, -0.03f, 0.03f);
}

void VehicleControl::engineFeedback(const WheelComponent& w, float& r, int& n) {
    if (!brake || currentGear > 1) {
        r += w.collider->rpm();
    } else {
        // Revving against the brake in first or reverse: the body rocks, sampled at this
        // step's own time (two steps of one slow frame must not share a point of the wave).
        r += accel * carSetting.idleRPM;
        const float t = static_cast<float>(engine().clock().fixedTime);
        carSetting.shiftCentre.z =
            r > 1.0f ? dd::math::triangle(t * accel * 10.0f, 2.0f) - 1.0f : 0.0f;
    }
    ++n;
}

void VehicleControl::engineRPM(float r, int n) {
    const float a = n > 1 ? r / static_cast<float>(n) : r;
    motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(a * gearRatio(currentGear));
    if (motorRPM > 5500.0f) {
        motorRPM = 5200.0f;  // the limiter
    }
}

float VehicleControl::engineTorque() const {
    if (efficiencyTable.empty()) {
        return 0.0f;
    }
    const float step = efficiencyTableStep > 0.0f ? efficiencyTableStep : 250.0f;
    const int last = std::min<int>(21, static_cast<int>(efficiencyTable.size()) - 1);
    const int k = std::clamp(static_cast<int>(motorRPM / step), 0, last);
    return gearRatio(currentGear) * curTorque * efficiencyTable[static_cast<std::size_t>(k)];
}

void VehicleControl::engineSound() {
    dd::AudioSource* s = audioSource.get();
    if (s == nullptr) {
        return;
    }
    const float range = carSetting.shiftUpRPM - carSetting.idleRPM;
    const float x = range != 0.0f ? (motorRPM - carSetting.idleRPM) / range : 0.0f;
    s->pitch = std::clamp(x * 0.5f + 0.6f, 0.0f, 10.0f);
    s->volume = stepToward(s->volume, std::fabs(accel) + 0.5f, 0.01f);
}
