#pragma once
// The red-light zone.
#include "platform/component.h"

class ViolationDetector : public dd::Behaviour {
  public:
    /// A career-mode red-light violation is pending (the HUD offers its second chance).
    static bool isViolationTrue;
};
