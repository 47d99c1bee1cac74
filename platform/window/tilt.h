#pragma once
// Steering inputs that do not come from one key: the phone's tilt (accelerometer) with a
// calibrated rest angle, and the desktop stand-in for tilt, the horizontal axis fed by A/D,
// the arrow keys and a controller's left stick.
#include <glm/glm.hpp>

namespace dd::input {

inline constexpr float kGravity = 9.80665f;  ///< m/s² per g

/// Sideways roll of the device in degrees from its accelerometer reading (m/s², device
/// axes: x along the long side in landscape, y, z out of the screen); 0 when level.
float rollDegrees(glm::vec3 accelerationMs2);

/// A browser's device-motion reading (accelerationIncludingGravity, m/s² on the device's
/// portrait axes, the reaction to gravity: +y when held upright in portrait) turned into the
/// accelerometer reading above for a screen turned by `screenAngleDegrees`
/// (screen.orientation.angle: 0 portrait, 90 landscape with the top to the left, 270 to the
/// right): x along the screen's width, gravity reading -y when the screen is upright.
glm::vec3 screenAccelerationFromMotion(glm::vec3 motionMs2, int screenAngleDegrees);

/// Device acceleration in g (1 = gravity) with the rest roll taken out, so that holding the
/// device at `restRollDegrees` reads x = 0 and tilting it by θ further reads about sin θ.
glm::vec3 calibratedAcceleration(glm::vec3 accelerationMs2, float restRollDegrees);

/// The horizontal axis −1…1 from keys and stick. Keys ramp at `sensitivity` per second toward
/// their direction and fall back to 0 at `gravity` per second (snapping through 0 when the
/// direction flips); a stick beyond its dead zone sets the value directly.
class HorizontalAxis {
  public:
    float sensitivity = 3.0f;  ///< units per second toward a held key
    float gravity = 3.0f;      ///< units per second back to 0 when released
    float deadZone = 0.19f;    ///< stick values below this count as 0

    /// Advances by dt seconds with these inputs and returns the axis value.
    float update(bool left, bool right, float stickX, float dt);
    /// Current value −1…1.
    float value() const { return value_; }

  private:
    float value_ = 0.0f;
};

}  // namespace dd::input
