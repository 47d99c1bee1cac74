/*
 * Turns wheel speeds, throttle and gear into engine RPM, wheel torque, shift decisions and boost,
 * keeping no state between calls. Driven-wheel RPMs are summed into the engine RPM, which picks
 * the torque that each wheel's motor torque builds on. Shifting takes two stages: a request from
 * speed and RPM, then a check against gear limits and delay. The caller must store each result and
 * pass it back.
 */
#include "vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

#include "platform/base/math.h"

namespace dd::vehicle::drivetrain {

using dd::math::stepToward;

float gearRatio(const std::vector<float>& gears, int gear) {
    if (gears.empty()) {
        return 0.0f;
    }
    // Index 1, not 0, so neutral pulls forward; a one-entry table has only its reverse ratio.
    if (gear < 0) {
        return gears.size() > 1 ? gears[1] : gears[0];
    }
    return gears[static_cast<std::size_t>(std::min<int>(gear, static_cast<int>(gears.size()) - 1))];
}

bool revvingAgainstBrake(bool brake, int gear) {
    return brake && gear <= 1;
}

float drivenWheelRpm(float wheelRpm, bool brake, int gear, float accel, float idleRPM) {
    return revvingAgainstBrake(brake, gear) ? accel * idleRPM : wheelRpm;
}

float brakeRock(float fixedTime, float accel, float rpmSum) {
    return rpmSum > 1.0f ? dd::math::triangle(fixedTime * accel * 10.0f, 2.0f) - 1.0f : 0.0f;
}

float nextEngineRPM(float motorRPM, float rpmSum, int drivenWheels, float ratio) {
    const float mean = drivenWheels > 1 ? rpmSum / static_cast<float>(drivenWheels) : rpmSum;
    // From 1000 RPM with a target of 3000, one step gives 950 + 150 = 1100. The absolute value
    // keeps RPM positive on reverse's negative ratio.
    const float rpm = 0.95f * motorRPM + 0.05f * std::fabs(mean * ratio);
    return rpm > 5500.0f ? 5200.0f : rpm;  // the limiter
}

float engineTorque(const std::vector<float>& efficiency, float step, float motorRPM, float ratio,
                   float torqueFactor) {
    if (efficiency.empty()) {
        return 0.0f;
    }
    const float width = step > 0.0f ? step : 250.0f;
    const int last = std::min<int>(21, static_cast<int>(efficiency.size()) - 1);
    // Truncates to the entry: 3100 RPM at width 250 gives 12.
    const int k = std::clamp(static_cast<int>(motorRPM / width), 0, last);
    return ratio * torqueFactor * efficiency[static_cast<std::size_t>(k)];
}

float motorTorque(float current, float wheelRpm, float wantedRPM, bool brake, float accel,
                  float torque) {
    if (std::fabs(wheelRpm) > std::fabs(wantedRPM)) {
        return 0.0f;
    }
    return !brake && accel != 0.0f ? torque + 0.9f * current : current;
}

Shift automaticShift(const ShiftInputs& in) {
    // These two cases return before the RPM rules, so high revs cannot shift up out of reverse.
    if (in.gear == 0 && in.accel > 0.0f) {
        return in.speed < 5.0f ? Shift::up : Shift::none;
    }
    if (in.gear == 1 && in.accel < 0.0f) {
        return in.speed < 5.0f ? Shift::down : Shift::none;
    }
    if (in.motorRPM > in.shiftUpRPM && in.accel > 0.0f && in.speed > 10.0f && !in.brake) {
        return Shift::up;
    }
    if (in.motorRPM < in.shiftDownRPM && in.gear >= 2) {
        return Shift::down;
    }
    return Shift::none;
}

std::optional<float> acceptShift(Shift request, int currentGear, int gearCount, float now,
                                 float shiftDelay) {
    if (request == Shift::none || now < shiftDelay) {
        return std::nullopt;
    }
    if (request == Shift::up) {
        if (currentGear >= gearCount - 1) {
            return std::nullopt;
        }
        return now + 1.0f;
    }
    // First gear passes, since going down from it engages reverse.
    if (currentGear < 1) {
        return std::nullopt;
    }
    return now + 0.1f;
}

float throttleLean(int gear, float accel) {
    return gear == 0 ? accel / 5.0f : accel / static_cast<float>(gear) / 5.0f;
}

float reverseThrottle(int gear, float accel, float speed, float reverseRatio) {
    return gear == 0 && speed < reverseRatio * -10.0f ? -accel : accel;
}

bool boosting(const Boost& b, bool shiftHeld, int gear, float speed, float steer) {
    return shiftHeld && gear >= 2 && speed > 50.0f && b.armed && std::fabs(steer) < 0.2f;
}

Boost nextBoost(Boost b, bool boosting, float dt, float carPower, float shiftPower) {
    if (boosting) {
        // Tested before draining, so the evaluation that empties the reserve leaves it armed and
        // the next one disarms it.
        if (b.reserve == 0.0f) {
            b.armed = false;
        }
        b.reserve = stepToward(b.reserve, 0.0f, dt * 10.0f);
        b.torque = b.reserve > 0.0f ? shiftPower : carPower;
        return b;
    }
    // Once emptied, the reserve needs just over 4 seconds of refill to re-arm, which stops the
    // boost flickering near zero.
    if (b.reserve > 20.0f) {
        b.armed = true;
    }
    b.reserve = stepToward(b.reserve, 100.0f, dt * 5.0f);
    b.torque = carPower;
    return b;
}

}  // namespace dd::vehicle::drivetrain
