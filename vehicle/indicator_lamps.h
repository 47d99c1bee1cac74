#pragma once
// The turn-indicator lamps on a truck's corners, lit in step with the HUD's blinkers: a side's
// lamps glow exactly while the HUD shows that side's blinker (the children of the HUD object
// "IndicatorLights": first left, second right), which the indicator buttons switch and the
// HUD's blink animation toggles every half second. Without that HUD object the lamps stay
// dark.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/scene_components.h"

namespace dd::vehicle {

class IndicatorLamps : public dd::Behaviour {
  public:
    std::vector<dd::ComponentRef<dd::Light>> left;   ///< lamps of the left side
    std::vector<dd::ComponentRef<dd::Light>> right;  ///< lamps of the right side
    float intensity = 1.0f;                          ///< glow of a lit lamp

    void update() override;
};

}  // namespace dd::vehicle
