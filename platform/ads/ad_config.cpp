/*
 * Turns the text of the ad configuration into an AdConfig, or into one error line that names the
 * source and the field. Parsing starts from built-in defaults and overwrites only what the text
 * mentions. The first problem ends it, so a caller gets a complete configuration or none. The
 * small readers return an empty string for success and otherwise a message, to which parseAdConfig
 * adds the field's path. Afterwards, unit answers how a given id behaves.
 */
#include "platform/ads/ad_config.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/json_text.h"

namespace dd::ads {

// An id that is not listed gets the defaults. The result refers into this AdConfig, so it must not
// outlive it.
const UnitBehaviour& AdConfig::unit(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it == units.end() ? defaults : it->second;
}

namespace {

using nlohmann::json;

// Durations are seconds of real time; past these they are typing errors (and past an int's
// range the overlay's countdown could not even show them).
constexpr double kMaxLatency = 60.0;
constexpr double kMaxDuration = 600.0;
// Counts and lengths of names and ids: far past any real configuration.
constexpr std::size_t kMaxAdapters = 32;
constexpr std::size_t kMaxUnits = 256;
constexpr std::size_t kMaxIdLength = 128;
constexpr std::size_t kMaxErrorLength = 200;

// A stream prints 60 as "60", where std::to_string would put "60.000000" into the error messages.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads an optional number field in [min, max] into `out`; returns "" or what is wrong.
std::string readNumber(const json& object, const char* key, double min, double max, double& out) {
    auto it = object.find(key);
    // An absent key is no error and leaves out untouched, which is how defaults survive.
    if (it == object.end())
        return "";
    // Both limits are allowed values. The finite test is separate because a NaN would pass both
    // comparisons.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
        it->get<double>() > max)
        return std::string("\"") + key + "\" must be a number from " + number(min) + " to " + number(max);
    out = it->get<double>();
    return "";
}

// "" or what is wrong with a name or id from the file.
std::string checkId(const std::string& id, const char* what) {
    if (id.empty() || id.size() > kMaxIdLength)
        return std::string(what) + " must be 1 to " + std::to_string(kMaxIdLength) + " characters";
    return "";
}

// Changes only the fields that are present. On an error the unit may already be partly changed, so
// the callers give up the whole configuration.
std::string readUnit(const json& j, UnitBehaviour& unit) {
    if (!j.is_object())
        return "must be an object";
    if (auto it = j.find("fill"); it != j.end()) {
        if (!it->is_boolean())
            return "\"fill\" must be true or false";
        unit.fill = it->get<bool>();
    }
    if (auto it = j.find("error"); it != j.end()) {
        if (!it->is_string() || it->get<std::string>().size() > kMaxErrorLength)
            return "\"error\" must be a string of at most " + std::to_string(kMaxErrorLength) + " characters";
        unit.error = it->get<std::string>();
    }
    if (std::string e = readNumber(j, "latency", 0.0, kMaxLatency, unit.latency); !e.empty())
        return e;
    if (std::string e = readNumber(j, "fillRate", 0.0, 1.0, unit.fillRate); !e.empty())
        return e;
    return "";
}

}  // namespace

std::optional<AdConfig> parseAdConfig(const std::string& text, const std::string& source,
                                      bool headless, std::string& error) {
    AdConfig config;
    // Set before any parsing, so it holds for an empty text and for a file without "autoClose",
    // yet the file can still override it.
    if (headless)
        config.autoClose = 2.0;
    // Empty text is valid and means the defaults; it never reaches the JSON parser, which would
    // find no value in it.
    if (text.empty())
        return config;
    // Every error after this point leaves through here. A latency of 90 for unit "a" in "ads.json"
    // gives: ads.json: field "units.a": "latency" must be a number from 0 to 60. The field is
    // clipped because it can contain a name taken from the file.
    auto fail = [&](const std::string& field, const std::string& what) -> std::optional<AdConfig> {
        error = source + ": field \"" + json_text::clipped(field) + "\": " + what;
        return std::nullopt;
    };
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxAdConfigBytes)
        return fail("(file)", "larger than " + std::to_string(kMaxAdConfigBytes) + " bytes");
    std::string malformed;
    const auto parsed = json_text::parse(text, true, malformed);
    if (!parsed)
        return fail("(file)", malformed);
    const json& j = *parsed;
    if (!j.is_object())
        return fail("(file)", "must be a JSON object");
    if (auto it = j.find("adapters"); it != j.end()) {
        if (!it->is_object() || it->size() > kMaxAdapters)
            return fail("adapters", "must be an object of at most " + std::to_string(kMaxAdapters) +
                                        " adapter names to 0 or 1");
        // The file's list replaces the built-in one instead of adding to it, so an empty object
        // leaves no adapters at all.
        config.adapters.clear();
        for (const auto& [name, state] : it->items()) {
            if (std::string e = checkId(name, "an adapter name"); !e.empty())
                return fail("adapters." + name, e);
            // Compared as the file's own integer: 4294967297 is not 1 once cut to an int.
            if (!state.is_number_integer() || (state != 0 && state != 1))
                return fail("adapters." + name, "must be 0 (not ready) or 1 (ready)");
            config.adapters.emplace_back(name, state == 1 ? 1 : 0);
        }
    }
    // Must be read before "units", because each unit starts as a copy of these defaults.
    if (auto it = j.find("default"); it != j.end())
        if (std::string e = readUnit(*it, config.defaults); !e.empty())
            return fail("default", e);
    if (auto it = j.find("units"); it != j.end()) {
        if (!it->is_object() || it->size() > kMaxUnits)
            return fail("units", "must be an object of at most " + std::to_string(kMaxUnits) +
                                     " unit ids to behaviour");
        for (const auto& [id, unit] : it->items()) {
            if (std::string e = checkId(id, "a unit id"); !e.empty())
                return fail("units." + id, e);
            // Starting from the file's defaults lets a unit name only what differs: with a default
            // latency of 2.0, a unit that sets just "fill" to false keeps the 2.0.
            UnitBehaviour b = config.defaults;
            if (std::string e = readUnit(unit, b); !e.empty())
                return fail("units." + id, e);
            config.units[id] = b;
        }
    }
    // Three cases: an absent key keeps the default chosen by headless, null switches closing by
    // itself off, and a number sets the delay in seconds. Null is therefore the way to keep ads
    // open in a headless run.
    if (auto it = j.find("autoClose"); it != j.end()) {
        if (it->is_null()) {
            config.autoClose.reset();
        } else {
            // readNumber fills a plain double, so the value goes through a local before it enters
            // the optional.
            double seconds = 0.0;
            if (std::string e = readNumber(j, "autoClose", 0.0, kMaxDuration, seconds); !e.empty())
                return fail("autoClose", e + ", or null for never");
            config.autoClose = seconds;
        }
    }
    if (auto it = j.find("autoCloseRewards"); it != j.end()) {
        if (!it->is_boolean())
            return fail("autoCloseRewards", "must be true or false");
        config.autoCloseRewards = it->get<bool>();
    }
    if (std::string e = readNumber(j, "rewardedLength", 0.0, kMaxDuration, config.rewardedLength); !e.empty())
        return fail("rewardedLength", e);
    if (std::string e = readNumber(j, "closeDelay", 0.0, kMaxDuration, config.closeDelay); !e.empty())
        return fail("closeDelay", e);
    return config;
}

// The switch has no default case, so a compiler that checks enum switches can point out a format
// added without a name. The "?" answers values outside the enum.
const char* formatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
    }
    return "?";
}

// The enum's number is the position in the table, so the names must keep the order of AdAnchor. A
// new anchor needs a name here and a higher limit than 7 in the range test; a number outside the
// table gives "?".
const char* anchorName(AdAnchor anchor) {
    static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    const int i = static_cast<int>(anchor);
    return i >= 0 && i < 7 ? names[i] : "?";
}

}  // namespace dd::ads
