#pragma once
// The zone before a traffic light that mirrors the lit lamp onto the HUD's signs while the
// player's vehicle is inside, heading the way the zone faces.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::rules {

class SignalDetector : public dd::Behaviour {
  public:
    dd::ObjectRef red, yellow, green;              ///< the light's lamps (own flag read)
    dd::ObjectRef redSign, yellowSign, greenSign;  ///< the signs this zone switches

    void onTriggerStay(dd::Collider& other) override;
    void onTriggerExit(dd::Collider& other) override;

  private:
    void showSigns(bool redOn, bool yellowOn, bool greenOn);
};

}  // namespace dd::rules
