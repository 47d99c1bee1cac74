#pragma once
// The controller's `speed` is 2.7 × the body's speed in m/s: the scale its own steps, the
// camera and the gear read-out compare against. The driver reads kilometres per hour.

namespace dd::vehicle {

/// `VehicleControl.speed` per metre per second.
inline constexpr float kSpeedPerMetrePerSecond = 2.7f;

/// Kilometres per hour (3.6 × m/s) for a controller `speed`.
constexpr float kmhOf(float speed) {
    return speed / kSpeedPerMetrePerSecond * 3.6f;
}

}  // namespace dd::vehicle
