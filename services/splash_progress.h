#pragma once
// The splash screen's progress bar: fills its Image over the consent screen's timed move to
// the next scene, so the wait reads as loading. Hidden while the terms panel waits for an answer.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::services {

class UserConsentManager;

class SplashProgress : public dd::Behaviour {
  public:
    dd::ComponentRef<UserConsentManager> consent;
    dd::ObjectRef frame;  ///< the bar's frame, hidden until loading begins
    dd::ObjectRef bar;    ///< the object whose Image fills

    void update() override;
};

}  // namespace dd::services
