#pragma once
// The chase camera on each vehicle's camera object: follows `target` from behind with a
// smoothed heading, or jumps to one of the fixed view points (the dashboard among them);
// the HUD's camera button (the C key works it) cycles the views. Widens its field of view with
// speed, and shakes briefly when the vehicle hits something that costs a life.
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class GameObject;
}

namespace dd::core {
struct DriverInput;
}

namespace dd::vehicle {

class VehicleCamera : public dd::Behaviour {
  public:
    dd::ObjectRef target;   ///< the vehicle followed; it carries a VehicleControl
    float smooth = 0.3f;    ///< smoothing time of the heading, seconds
    float distance = 5.0f;  ///< metres behind the vehicle
    float height = 1.0f;    ///< metres above the vehicle's origin
    float Angle = 20.0f;    ///< downward pitch of the chase view, degrees
    std::vector<dd::ObjectRef> cameraSwitchView;  ///< fixed view points
    int lineOfSightMask = 0;                      ///< layers AdjustLineOfSight casts against
    float yVelocity = 0.0f;                       ///< heading smoothing state, degrees per second
    int Switch = 0;                               ///< 0 chase view, k >= 1 cameraSwitchView[k - 1]

    /// Follows the target with the run's driver input.
    void update() override;
    /// One frame: takes the camera button's request from `input` (the next view), then
    /// follows the target in the current view.
    void follow(core::DriverInput& input);
    /// Next view: Switch + 1, back to the chase view after the last view point.
    void CameraSwitch();
    /// Distance along `direction` from `origin` to the first hit of the mask's layers, up to
    /// `distance` metres; `distance` when nothing is hit.
    float AdjustLineOfSight(glm::vec3 origin, glm::vec3 direction);
    /// Shakes the view for `seconds` of game time, fading out (a hit the driver feels).
    void Shake(float seconds);

  private:
    void applyShake(float dt);
    float shakeLeft_ = 0.0f, shakeLength_ = 0.0f, shakeTime_ = 0.0f;
};

/// Field of view in degrees for a vehicle speed: clamp(speed / 10 + 60, 60, 90).
float chaseFieldOfView(float speed);

}  // namespace dd::vehicle
