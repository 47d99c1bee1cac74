#pragma once
// The advertising service the game's ad manager talks to. It runs on this machine: the ads
// are our own house ads, drawn by the game, and what fills, fails or lags is configuration
// (ad_config.h), so every outcome can be made to happen and no request leaves the machine.
//
// Loads complete in a later frame, after the unit's latency in real time, on the main thread
// (frame step 1). A shown full-screen ad is an overlay over everything else: its close button
// appears after 3 s, a rewarded ad counts down and earns its reward only when watched to the
// end, the game's sound is muted, its input held back and its game time held until the ad closes
// (real-time waits, such as the ad's own countdown, run on). Banners are drawn
// at their anchor and size. Every request, load, show, close and reward is an "ad" trace event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_config.h"
#include "platform/ads/ad_types.h"
#include "platform/base/random.h"
#include "platform/frame/engine_system.h"
#include "platform/object/handle.h"

namespace dd {
class Engine;
}

namespace dd::ads {

class AdService;

/// A banner view: made for one unit id, size and anchor; shown as soon as it has loaded.
class BannerView {
  public:
    std::string unitId;
    AdSize size;
    AdAnchor anchor = AdAnchor::Top;
    /// Raised when the view has loaded (it is then on screen).
    std::function<void()> onLoaded;
    /// Raised when the load failed.
    std::function<void(const AdError&)> onFailed;

    /// Starts loading; completes after the unit's latency.
    void load();
    /// Takes the banner off the screen for good; pending events are dropped.
    void destroy();
    bool loaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class AdService;
    AdService* service_ = nullptr;
    std::uint64_t id_ = 0;
    bool loading_ = false, loaded_ = false, destroyed_ = false;
    ObjectRef visual_;
};
using BannerViewPtr = std::shared_ptr<BannerView>;

class AdService : public EngineSystem {
  public:
    using InitDone = std::function<void(const AdapterStatusMap&)>;
    using LoadDone = std::function<void(FullScreenAdPtr ad, std::optional<AdError> error)>;

    explicit AdService(Engine& engine);
    ~AdService() override;
    /// The engine's service, added on first use; reads "ads.json" from the run's data folder.
    static AdService& of(Engine& engine);

    /// Replaces the configuration (tests; the file is read at creation).
    void configure(const AdConfig& config) { config_ = config; }
    const AdConfig& config() const { return config_; }

    /// Initialises the service; `done` gets the adapter status map in a later frame.
    void initialize(InitDone done);
    /// Sets the request configuration's test-device ids.
    void setRequestConfiguration(const std::vector<std::string>& testDeviceIds);
    const std::vector<std::string>& testDeviceIds() const { return testDevices_; }
    /// Tells the mediation adapter whether the player has consented.
    void setMediationConsent(bool consented);
    /// The landscape anchored adaptive banner size for the full window width.
    AdSize landscapeAnchoredAdaptiveBannerSize() const;

    /// Loads a full-screen ad of `format` for `unitId`; `done` runs in a later frame with the
    /// ad, or with an error.
    void load(AdFormat format, const std::string& unitId, LoadDone done);
    /// Shows a loaded ad. `onReward` (rewarded kinds) runs when it has been watched to the end;
    /// `onClosed` when it is gone. An ad shows once; showing it again does nothing.
    void show(const FullScreenAdPtr& ad, std::function<void()> onReward = {},
              std::function<void()> onClosed = {});
    /// Makes a banner view (not yet loading).
    BannerViewPtr createBanner(const std::string& unitId, AdSize size, AdAnchor anchor);

    /// True while a full-screen ad is on screen.
    bool showing() const { return static_cast<bool>(current_); }
    /// Seconds of real time the current ad has been up.
    double shownFor() const;
    /// Closes the current full-screen ad, as the player's close button does (a rewarded ad
    /// closed before its end earns nothing). False when none shows or it cannot close yet.
    bool close(bool force = false);
    /// Watches the current rewarded ad to its end: the reward is earned and the ad closes.
    bool finishRewarded();
    /// Banner views on screen now.
    std::vector<BannerViewPtr> visibleBanners() const;

    /// Delivers due loads and ad timings (frame step 1).
    void poll() override;
    /// Keeps the overlay and banners above a newly loaded scene's own UI.
    void sceneLoaded() override;

  private:
    friend class BannerView;
    struct Pending {
        double due = 0.0;
        std::function<void()> deliver;
        std::uint64_t banner = 0;  // non-zero: a banner view's load
    };
    struct Showing {
        FullScreenAdPtr ad;
        double since = 0.0;
        bool rewardEarned = false;
        std::function<void()> onReward, onClosed;
        ObjectRef overlay;
        double volumeBefore = 1.0;
    };

    bool fills(const UnitBehaviour& unit);
    void bannerLoad(BannerView& view);
    void bannerDestroy(BannerView& view);
    void schedule(double latency, std::function<void()> deliver, std::uint64_t banner = 0);
    void updateShowing();
    void endShowing();
    void rebuildVisuals();

    Engine& engine_;
    AdConfig config_;
    Random random_;
    std::vector<Pending> pending_;
    std::vector<std::string> testDevices_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::optional<Showing> current_;
    std::uint64_t nextId_ = 0;
};

}  // namespace dd::ads
