#pragma once
// The banner unit, used twice: the top banner and the rectangle banner. It is idle, or active
// (a view loading or on screen); a hide, or a chain that failed for every id, makes it idle.
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/object/component.h"

namespace dd::services {

class BannerAd : public dd::Behaviour {
  public:
    dd::ads::BannerViewPtr AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool AdLoading = false;
    dd::ads::AdSize BannerSize = dd::ads::AdSize::smartBanner();
    dd::ads::AdAnchor BannerPos = dd::ads::AdAnchor::Top;
    /// A hide was asked for since the last show.
    bool AdHideCalled = false;

    /// Shows a banner at `anchor` with `size` unless one is already loading or shown.
    void ShowAd(dd::ads::AdAnchor anchor, dd::ads::AdSize size);
    /// Replaces the view with a new one for the id at AdCount and loads it.
    void LoadAd();
    /// Hides and destroys the banner.
    void HideAd();
    /// Destroys the view, if there is one.
    void destroyView();

    void AdLoaded();
    void AdFailedtoLoad();
    void onDestroy() override { destroyView(); }
};

}  // namespace dd::services
