#pragma once
// The one entry point through which every screen asks for ads. It lives in the first scene's
// persistent hierarchy, initialises the ad service when the consent screen asks, preloads the
// interstitial, the top banner and the app-open ad, and forwards show and hide requests to its
// units. Every request is fire-and-forget; "gated" requests do nothing until the
// post-initialisation routine has finished.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/widgets.h"
#include "services/ads/banner_ad.h"
#include "services/ads/full_screen_unit.h"
#include "services/ads/reward_panels.h"

namespace dd::services {

class AdsManagerWrapper : public dd::Behaviour {
  public:
    /// The engine's live manager; nullptr until the first one has been created.
    static AdsManagerWrapper* Instance(dd::Engine& engine);

    dd::ComponentRef<Interstitial> _inter;
    dd::ComponentRef<Rewarded> _rewarded;
    dd::ComponentRef<BannerAd> _banner;
    dd::ComponentRef<BannerAd> _rectBanner;
    dd::ComponentRef<AppOpen> _appOpen;
    dd::ComponentRef<RewardedInterstitial> _rewardInter;
    dd::ComponentRef<RewardedInterPanel> RewardPanel;
    dd::ComponentRef<UnlockCharacterPanel> UnlockPanel;
    /// True once the post-initialisation routine has finished; never reset.
    bool InitSucceded = false;
    /// An ad was shown since the app-open unit last looked (it skips the next resume).
    bool AdShown = false;
    std::vector<std::string> testDeviceIds;
    /// The landscape anchored adaptive banner size for the full width.
    dd::ads::AdSize adaptiveSize;
    /// Optional diagnostics label.
    dd::ComponentRef<dd::Text> _log;

    void awake() override;

    void initialize(bool agree);
    void ShowBanner(dd::ads::AdAnchor anchor, dd::ads::AdSize size);
    void HideBanner();
    void ShowRectBanner(dd::ads::AdAnchor anchor, dd::ads::AdSize size);
    void HideRectBanner();
    void ShowInterstitial();
    bool IsInterstitialAvailable() const;
    void ShowRewardedVideo(std::function<void()> reward);
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedInterStitial(std::function<void()> reward);
    /// A countdown panel, then a rewarded interstitial; an interstitial when none is loaded.
    void ShowRewardedInterStitialHandler(std::function<void()> reward);
    /// A countdown panel, then a rewarded ad; nothing (but a load) when none is loaded.
    void ShowRewardedHandler(std::function<void()> reward);
    void ShowAppOpen();
    /// Writes to the diagnostics label, if there is one (never to the engine log).
    void Log(const std::string& text);
    /// The post-initialisation routine, not yet started.
    dd::Routine OnInitSuccess();
    void OnInitSuccessHandler() { startRoutine(OnInitSuccess()); }
    int getCurrentSceneIndex();

    // The test screen's buttons: the calls above with the values such a screen uses.
    void ShowTopSmartBanner() { ShowBanner(dd::ads::AdAnchor::Top, dd::ads::AdSize::smartBanner()); }
    void ShowRectBannerBottomRight() {
        ShowRectBanner(dd::ads::AdAnchor::BottomRight, dd::ads::AdSize::mediumRectangle());
    }
    void ShowRewardedVideoNoReward() { ShowRewardedVideo({}); }

  private:
    void onInitComplete(const dd::ads::AdapterStatusMap& adapters);
    static void hideUnit(BannerAd& unit);
};

}  // namespace dd::services
