#pragma once
// The navigation arrow that points at the current task.
#include "platform/component.h"

class Arrow : public dd::Behaviour {
  public:
    /// Set once the gameplay controller has brought a vehicle and its camera into play; never
    /// cleared for the rest of the run.
    static bool isCamera;
};
