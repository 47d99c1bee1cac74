#pragma once
// The ads' looks: the full-screen overlay of a house ad and the banner views, made of the
// engine's ordinary UI objects so the renderer draws them and the pointer router sends their
// clicks. The overlay's full-screen backdrop is an image, so nothing under it can be pressed.
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class World;
class GameObject;
}  // namespace dd

namespace dd::ads {

/// On the overlay's root: its close button calls Close; Escape or Return work it too once it
/// shows (keys are captured from the game while the ad is up, so they come here raw).
class AdOverlay : public Behaviour {
  public:
    /// Closes the ad the overlay shows, if its close button is up.
    void Close();
    void update() override;
};

/// Builds the overlay of a full-screen ad (a root object "AdOverlay" marked to survive loads);
/// `houseAd` picks one of our house ads.
GameObject& buildOverlay(World& world, const FullScreenAd& ad, int houseAd);
/// Updates the overlay for an ad up for `shownFor` real seconds: the close button appears
/// after `closeDelay`, a rewarded ad's countdown runs to `rewardedLength`.
void updateOverlay(GameObject& overlay, const FullScreenAd& ad, double shownFor,
                   double closeDelay, double rewardedLength, bool rewardEarned);
/// Builds a banner view's picture at its anchor with its size ("AdBanner", survives loads).
GameObject& buildBanner(World& world, const std::string& unitId, AdSize size, AdAnchor anchor);

}  // namespace dd::ads
