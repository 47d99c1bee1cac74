/*
 * Turns JSON text into settings for how ad units respond, and names ad formats and anchors as
 * text. parseAdConfig starts from built-in values, overlays each field that is present, and stops
 * at the first wrong one with a message naming it. The "default" block has to be read before
 * "units", because each listed unit starts as a copy of it. unit() falls back to those same
 * defaults for ids that are not listed.
 */
#include "platform/ads/ad_config.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace dd::ads {

// The reference points into this config, so it must not outlive the config or a change to `units`.
const UnitBehaviour& AdConfig::unit(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it == units.end() ? defaults : it->second;
}

namespace {

using nlohmann::json;

// Reads an optional number field into `out`; returns "" or what is wrong.
std::string readNumber(const json& object, const char* key, double min, double& out) {
    auto it = object.find(key);
    // A missing key leaves `out` untouched, which is how the earlier default survives.
    if (it == object.end())
        return "";
    // The type test comes first because get<double>() throws on a string. In the message a minimum
    // of 0 prints as "0.000000".
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min)
        return std::string("\"") + key + "\" must be a number of at least " + std::to_string(min);
    out = it->get<double>();
    return "";
}

// Writes into `unit` field by field, so an error can leave it half changed. Callers give up the
// whole config in that case.
std::string readUnit(const json& j, UnitBehaviour& unit) {
    if (!j.is_object())
        return "must be an object";
    if (auto it = j.find("fill"); it != j.end()) {
        if (!it->is_boolean())
            return "\"fill\" must be true or false";
        unit.fill = it->get<bool>();
    }
    if (auto it = j.find("error"); it != j.end()) {
        if (!it->is_string())
            return "\"error\" must be a string";
        unit.error = it->get<std::string>();
    }
    if (std::string e = readNumber(j, "latency", 0.0, unit.latency); !e.empty())
        return e;
    if (std::string e = readNumber(j, "fillRate", 0.0, unit.fillRate); !e.empty())
        return e;
    // readNumber checks only the lower bound, so the upper one is tested here: 1 passes, 1.2 does
    // not.
    if (unit.fillRate > 1.0)
        return "\"fillRate\" must be at most 1";
    return "";
}

}  // namespace

std::optional<AdConfig> parseAdConfig(const std::string& text, const std::string& source,
                                      bool headless, std::string& error) {
    AdConfig config;
    // Headless runs close ads after 2 seconds by default; an "autoClose" field below overrides
    // this, null included.
    if (headless)
        config.autoClose = 2.0;
    // Empty text is not an error; it yields the defaults.
    if (text.empty())
        return config;
    // The last two arguments turn exceptions off, so bad input comes back as a discarded value,
    // and allow comments in the JSON.
    const json j = json::parse(text, nullptr, false, true);
    auto fail = [&](const std::string& field, const std::string& what) -> std::optional<AdConfig> {
        error = source + ": field \"" + field + "\": " + what;
        return std::nullopt;
    };
    if (j.is_discarded())
        return fail("(file)", "not valid JSON");
    if (!j.is_object())
        return fail("(file)", "must be a JSON object");
    if (auto it = j.find("adapters"); it != j.end()) {
        if (!it->is_object())
            return fail("adapters", "must be an object of adapter name to 0 or 1");
        // A given object replaces the built-in adapter list instead of adding to it, so an empty
        // one clears it.
        config.adapters.clear();
        for (const auto& [name, state] : it->items()) {
            // The integer test rejects true and 1.0 as well as text.
            if (!state.is_number_integer() || (state.get<int>() != 0 && state.get<int>() != 1))
                return fail("adapters." + name, "must be 0 (not ready) or 1 (ready)");
            config.adapters.emplace_back(name, state.get<int>());
        }
    }
    if (auto it = j.find("default"); it != j.end())
        if (std::string e = readUnit(*it, config.defaults); !e.empty())
            return fail("default", e);
    if (auto it = j.find("units"); it != j.end()) {
        if (!it->is_object())
            return fail("units", "must be an object of unit id to behaviour");
        for (const auto& [id, unit] : it->items()) {
            // If "default" sets latency 0.5 and a unit gives only "fill": false, that unit gets
            // both.
            UnitBehaviour b = config.defaults;
            if (std::string e = readUnit(unit, b); !e.empty())
                return fail("units." + id, e);
            config.units[id] = b;
        }
    }
    if (auto it = j.find("autoClose"); it != j.end()) {
        // Null switches automatic closing off, while leaving the field out keeps the default
        // chosen above.
        if (it->is_null()) {
            config.autoClose.reset();
        } else {
            double seconds = 0.0;
            if (std::string e = readNumber(j, "autoClose", 0.0, seconds); !e.empty())
                return fail("autoClose", e + ", or null for never");
            config.autoClose = seconds;
        }
    }
    if (auto it = j.find("autoCloseRewards"); it != j.end()) {
        if (!it->is_boolean())
            return fail("autoCloseRewards", "must be true or false");
        config.autoCloseRewards = it->get<bool>();
    }
    // No find() is needed here, since readNumber accepts a missing key.
    if (std::string e = readNumber(j, "rewardedLength", 0.0, config.rewardedLength); !e.empty())
        return fail("rewardedLength", e);
    if (std::string e = readNumber(j, "closeDelay", 0.0, config.closeDelay); !e.empty())
        return fail("closeDelay", e);
    return config;
}

const char* formatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
    }
    // Reached only by a value outside the enumerators above. With no default label, compilers can
    // warn when a new format lacks a case.
    return "?";
}

const char* anchorName(AdAnchor anchor) {
    // The value of the anchor is the index, so the names must stay in the order of the AdAnchor
    // enumerators, and the bound 7 must grow with the table.
    static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    const int i = static_cast<int>(anchor);
    return i >= 0 && i < 7 ? names[i] : "?";
}

}  // namespace dd::ads
