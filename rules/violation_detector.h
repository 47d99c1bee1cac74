#pragma once
// The stop-line zone of a light, present only while the light shows red: driving in, heading
// the way the zone faces, runs the light. A vehicle already over the zone when it appears (it
// came in on green or amber, or crept over the line) has not driven in on red: it is let be
// until it has left the zone, and is judged again should it come back in.
#include <cstdint>
#include <vector>

#include "platform/object/component.h"

namespace dd::rules {

class ViolationDetector : public dd::Behaviour {
  public:
    /// A career-mode red-light violation is pending (the HUD offers its second chance); a
    /// field of the run's shared flags.
    static bool& isViolationTrue;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(dd::Collider& other) override;
    void onTriggerExit(dd::Collider& other) override;
    /// Hides the red-light warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);

  private:
    // The physics step in which the zone (re)appeared: what it finds inside then was there
    // before it.
    long long appearedAtStep_ = -1;
    std::vector<std::uint64_t> presentBefore_;  // bodies inside since before the zone appeared
};

}  // namespace dd::rules
