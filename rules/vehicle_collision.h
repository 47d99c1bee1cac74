#pragma once
// A player vehicle's reaction to the world: charged collisions (after a start-up grace period,
// at most one per cool-down), task checkpoints, traffic-car triggers in free mode, and the
// hand-over to the level's second vehicle.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::gameplay {
class GamePlay;
}

namespace dd::rules {

class VehicleCollision : public dd::Behaviour {
  public:
    bool collisionDetectionStart = false;  ///< false for 0.5 s after start: collisions ignored
    bool collisionOccured = false;         ///< true for 2 s after a charged collision
    dd::ComponentRef<gameplay::GamePlay> gamePlay;

    void start() override;
    void onCollisionEnter(const dd::Collision& collision) override;
    void onTriggerEnter(dd::Collider& other) override;

    void enableCollisionDetection();
    void collisionCoolDown();
    /// Hides the collision warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);
    /// Hands control to the level's second vehicle `waitTime` seconds of game time later.
    dd::Routine waitAndShiftControl(float waitTime);

  private:
    void handOver();
};

}  // namespace dd::rules
