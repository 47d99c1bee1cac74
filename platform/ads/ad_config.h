#pragma once
// What the local ad service does with each request: which adapters report ready, which unit
// ids fill and how fast, and how long a full-screen ad stays up. Read from "ads.json" in the
// run's data folder (beside the preference file); without the file every unit fills after
// 0.5 s. Example:
//
//   { "adapters": { "HouseAds": 1, "Mediation": 0 },
//     "default": { "fill": true, "latency": 0.5 },
//     "units": { "inter-a": { "fill": false, "error": "No fill" },
//                "inter-b": { "latency": 2.0, "fillRate": 0.5 } },
//     "autoClose": 2.0, "autoCloseRewards": true, "rewardedLength": 5 }
#include <map>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace dd::ads {

/// How one unit id answers a load.
struct UnitBehaviour {
    bool fill = true;            ///< false: every load fails with `error`
    double latency = 0.5;        ///< seconds of real time from request to completion
    double fillRate = 1.0;       ///< chance that a load of a filling unit fills (seeded)
    std::string error = "No fill";  ///< the failure's message
};

struct AdConfig {
    AdapterStatusMap adapters{{"HouseAds", 1}};
    UnitBehaviour defaults;
    std::map<std::string, UnitBehaviour> units;
    /// Seconds of real time after which a shown full-screen ad closes by itself; none: it
    /// waits for the player (or the script). The headless runner's default is 2 s.
    std::optional<double> autoClose;
    /// Whether closing by itself counts as watching a rewarded ad to the end.
    bool autoCloseRewards = true;
    /// Seconds a rewarded ad runs before its reward is earned.
    double rewardedLength = 5.0;
    /// Seconds before a full-screen ad's close button appears.
    double closeDelay = 3.0;

    const UnitBehaviour& unit(const std::string& unitId) const;
};

/// The largest "ads.json" read, in bytes; a larger one is refused with one line.
inline constexpr std::size_t kMaxAdConfigBytes = 64 * 1024;

/// Parses a configuration; on a malformed file (or a value outside its range: latencies up to
/// 60 s, the other durations up to 600 s, at most 32 adapters and 256 units with names of 1 to
/// 128 characters) returns nullopt and sets `error` naming the file and the field.
/// `headless` picks the default of `autoClose`.
std::optional<AdConfig> parseAdConfig(const std::string& text, const std::string& source,
                                      bool headless, std::string& error);

}  // namespace dd::ads
