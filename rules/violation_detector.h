#pragma once
// The stop-line zone of a light, present only while the light shows red: driving in, heading
// the way the zone faces, runs the light.
#include "platform/object/component.h"

class ViolationDetector : public dd::Behaviour {
  public:
    /// A career-mode red-light violation is pending (the HUD offers its second chance); a
    /// field of the run's shared flags.
    static bool& isViolationTrue;

    void start() override;
    void onTriggerEnter(dd::Collider& other) override;
    /// Hides the red-light warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);
};
