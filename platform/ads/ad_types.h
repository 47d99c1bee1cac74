#pragma once
// The values the ad service speaks in: formats, banner sizes and anchors, load errors and the
// adapter status map its initialisation reports.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dd::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

/// The format's name in traces and configuration: "banner", "interstitial", "rewarded",
/// "rewardedInterstitial", "appOpen".
const char* formatName(AdFormat format);

/// Where a banner view sits on the screen. The numbers are the service's own values.
enum class AdAnchor { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

const char* anchorName(AdAnchor anchor);

/// A banner's size in density-independent pixels (at the 1280 x 720 reference, one pixel).
struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;

    /// The full-width banner of the service's first generation: 320 x 50.
    static AdSize smartBanner() { return {320, 50}; }
    /// The medium rectangle: 300 x 250.
    static AdSize mediumRectangle() { return {300, 250}; }
};

/// Why a load failed, in the service's words.
struct AdError {
    std::string message;
};

/// Adapter name and state (0 not ready, 1 ready), in the order the service lists them.
using AdapterStatusMap = std::vector<std::pair<std::string, int>>;

/// A loaded full-screen ad. It can be shown once.
struct FullScreenAd {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    bool shown = false;
};
using FullScreenAdPtr = std::shared_ptr<FullScreenAd>;

}  // namespace dd::ads
