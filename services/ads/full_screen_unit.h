#pragma once
// The ad units: one component per ad format, each with its ordered list of unit ids. A unit
// loads one ad at a time, moves on to the next id when a load fails, gives up after the last
// one, and loads again after every show. Only the ad manager drives them.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/object/component.h"

namespace dd::services {

/// What the four full-screen units share: the load chain and the show scheme.
class FullScreenUnit : public dd::Behaviour {
  public:
    /// The loaded ad; empty when none is loaded.
    dd::ads::FullScreenAdPtr AdView;
    /// Unit ids, tried in list order.
    std::vector<std::string> AdUnitID;
    /// Index in AdUnitID of the id being loaded; 0 whenever no load runs.
    int AdCount = 0;
    /// From the start of a load until the loaded ad is shown or the chain gives up.
    bool AdLoading = false;

    /// Starts loading with the id at AdCount.
    void LoadAd();
    bool hasAd() const { return static_cast<bool>(AdView); }

  protected:
    explicit FullScreenUnit(dd::ads::AdFormat format, bool logsThroughManager)
        : format_(format), logs_(logsThroughManager) {}
    /// The show scheme: shows a loaded ad (with `reward` for the rewarded kinds), then starts
    /// the next load if none runs.
    void showLoaded(std::function<void()> onRewardEarned, bool setsAdShown);

  private:
    dd::ads::AdFormat format_;
    bool logs_;
    std::uint64_t chain_ = 0;  // a newer chain makes an older one's completions stale
};

class Interstitial : public FullScreenUnit {
  public:
    Interstitial() : FullScreenUnit(dd::ads::AdFormat::Interstitial, true) {}
    bool IsAdAvailable() const { return hasAd(); }
    /// Shows a loaded ad after 0.01 s of real time (so it works while the game is paused).
    void ShowAd();

  private:
    dd::Routine Delay();
};

/// The rewarded kinds: the reward runs on the first frame after it is earned.
class RewardedUnit : public FullScreenUnit {
  public:
    bool isRewarded = false;
    std::function<void()> RewardHandle;

    /// Shows the ad; `reward` runs once it has been watched to the end.
    void ShowAd(std::function<void()> reward);
    void update() override;

  protected:
    using FullScreenUnit::FullScreenUnit;
};

class Rewarded : public RewardedUnit {
  public:
    Rewarded() : RewardedUnit(dd::ads::AdFormat::Rewarded, true) {}
    bool IsAdAvailable() const { return hasAd(); }
};

class RewardedInterstitial : public RewardedUnit {
  public:
    RewardedInterstitial() : RewardedUnit(dd::ads::AdFormat::RewardedInterstitial, false) {}
    /// True with an ad loaded; otherwise starts a load if none runs and answers false.
    bool IsAdAvailable();
};

class AppOpen : public FullScreenUnit {
  public:
    AppOpen() : FullScreenUnit(dd::ads::AdFormat::AppOpen, false) {}
    /// Start of the current waiting period, in seconds of the engine's real-time clock.
    static double Time1ForAds;

    /// Shows the ad if one is loaded, then loads again.
    void ShowAd();
    void setTime1ForAds();
    /// True, restarting the period, once more than 30 s have passed since Time1ForAds.
    bool isDealayCompleteForAds();

    void start() override;
    void onApplicationPause(bool paused) override;
};

}  // namespace dd::services
