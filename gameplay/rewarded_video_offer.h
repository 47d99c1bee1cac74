#pragma once
// The second chance after a red light, paid for by a rewarded ad. On the gameplay scene's
// "_Manager": it has the ad manager load a rewarded ad when the level starts, tells the HUD
// once one is ready (the HUD then offers it when a red light is run), and its Watch operation,
// bound to the dialog's watch button, shows the ad. Only an ad watched to the end lets the
// level go on; closing it early leaves the dialog open.
#include "platform/ads/ad_types.h"
#include "platform/object/component.h"

namespace dd::gameplay {

class RewardedVideoOffer : public dd::Behaviour {
  public:
    void start() override;
    void update() override;
    /// Shows the rewarded ad; its reward resumes the level.
    void Watch();

  private:
    dd::ads::FullScreenAdPtr offered_;  // the ad the HUD was told about
};

}  // namespace dd::gameplay
