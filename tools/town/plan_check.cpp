/*
 * Turns JSON entries into range-checked numbers and strings, throwing PlanError at the first one
 * that does not fit. The keyed readers fetch through entry(), which settles that the parent is an
 * object and has the key; the number and name ones then add the key to `where` and leave the check
 * to their value reader. checkWholePlan takes a filled Plan instead, because its rules compare
 * lots, bays and levels with one another. No state is kept between calls.
 */
#include "tools/town/plan_check.h"

#include <cmath>
#include <set>
#include <sstream>

#include "platform/base/json_text.h"
#include "tools/town/plan.h"

namespace town {
namespace {

// Streamed so that a limit reads as "60" in a message, where std::to_string would give
// "60.000000".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The result refers into `j`, so it is good only while `j` lives.
const nlohmann::json& entry(const nlohmann::json& j, const char* key, const std::string& where) {
    if (!j.is_object())
        throw PlanError{where + ": must be an object"};
    if (!j.contains(key))
        throw PlanError{where + ": missing \"" + key + "\""};
    return j.at(key);
}

}  // namespace

float numberValue(const nlohmann::json& v, const std::string& where, double min, double max) {
    // Compared as the file's double: 1e39 has no float, and -5 columns no size.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min ||
        v.get<double>() > max)
        throw PlanError{where + " must be a number from " + number(min) + " to " + number(max) +
                        ", not " + dd::json_text::excerpt(v)};
    return static_cast<float>(v.get<double>());
}

// A number written 5.0 is refused, since the parser stores it as floating point. The range is
// tested on the JSON value, before get<int> could narrow it.
int wholeValue(const nlohmann::json& v, const std::string& where, int min, int max) {
    if (!v.is_number_integer() || v < min || v > max)
        throw PlanError{where + " must be a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not " + dd::json_text::excerpt(v)};
    return v.get<int>();
}

int wholeEntry(const nlohmann::json& j, const char* key, const std::string& where, int min, int max) {
    return wholeValue(entry(j, key, where), where + ": \"" + key + "\"", min, max);
}

float numberEntry(const nlohmann::json& j, const char* key, const std::string& where, double min,
                  double max, const float* fallback) {
    // The fallback is returned without a range check. A key present with null does not count as
    // missing and is refused, and a `j` that is no object falls through to entry() for its
    // message.
    if (fallback && j.is_object() && !j.contains(key))
        return *fallback;
    return numberValue(entry(j, key, where), where + ": \"" + key + "\"", min, max);
}

std::string nameValue(const nlohmann::json& v, const std::string& where) {
    const bool ok = v.is_string() && !v.get<std::string>().empty() &&
                    v.get<std::string>().size() <= limits::kMaxName;
    // Runs only once the value is known to be a string of allowed length, so a bad character gets
    // its own message: "Depot 2" fails here for its space.
    if (ok)
        for (unsigned char c : v.get<std::string>())
            if (!std::isalnum(c) && c != '_')
                throw PlanError{where + " must be letters, digits or '_', not " + dd::json_text::excerpt(v)};
    if (!ok)
        throw PlanError{where + " must be a name of 1 to " + std::to_string(limits::kMaxName) +
                        " characters, not " + dd::json_text::excerpt(v)};
    return v.get<std::string>();
}

std::string nameEntry(const nlohmann::json& j, const char* key, const std::string& where, bool optional) {
    if (optional && j.is_object() && !j.contains(key))
        return "";
    return nameValue(entry(j, key, where), where + ": \"" + key + "\"");
}

std::string textEntry(const nlohmann::json& j, const char* key, const std::string& where,
                      std::size_t maxLength, const std::string& fallback) {
    if (j.is_object() && !j.contains(key))
        return fallback;
    const nlohmann::json& v = entry(j, key, where);
    // An empty string passes, unlike in nameValue.
    bool ok = v.is_string() && v.get<std::string>().size() <= maxLength;
    if (ok)
        for (unsigned char c : v.get<std::string>())
            ok = ok && c >= 0x20 && c < 0x7f;
    if (!ok)
        throw PlanError{where + ": \"" + key + "\" must be text of at most " + std::to_string(maxLength) +
                        " printable ASCII characters, not " + dd::json_text::excerpt(v)};
    return v.get<std::string>();
}

const nlohmann::json& listValue(const nlohmann::json& v, const std::string& where, std::size_t maxSize) {
    // The type test is needed beside the size: null has size 0 and would pass on size alone. For
    // an object the size is its number of keys.
    if (!(v.is_array() || v.is_object()) || v.size() > maxSize)
        throw PlanError{where + " must be a list of at most " + std::to_string(maxSize) + " entries"};
    return v;
}

void checkWholePlan(const Plan& plan, const std::string& file) {
    // The trucks of free mode and the career wait in the depot's bay.
    if (!plan.bays.count("Depot"))
        throw PlanError{file + ": bays: there must be a bay named \"Depot\" (the trucks start there)"};
    std::set<std::pair<int, int>> blocks;
    std::set<std::string> landmarks;
    for (const Lot& lot : plan.lots) {
        const std::string where = file + ": lot [" + std::to_string(lot.column) + ", " + std::to_string(lot.row) + "]";
        // insert() reports false in `second` when the block is already taken.
        if (!blocks.insert({lot.column, lot.row}).second)
            throw PlanError{where + ": a second lot on the same block"};
        if (lot.landmark.empty())
            continue;
        if (lot.bay.empty())
            throw PlanError{where + ": landmark " + lot.landmark + " needs the \"bay\" its building faces"};
        if (!landmarks.insert(lot.landmark).second)
            throw PlanError{where + ": a second landmark named " + lot.landmark};
    }
    for (std::size_t k = 0; k < plan.levels.size(); ++k) {
        // With fewer than two legs there is no hand-over, so no waiting place to check.
        if (plan.levels[k].legs.size() < 2)
            continue;
        // The second truck waits a bay length past the first leg's bay, on the same road.
        const RoadPlace waiting = waitingPlace(plan, plan.levels[k]);
        // A place exactly at the end still passes: with a spacing of 150, 150 is accepted and 151
        // refused.
        if (waiting.at > plan.spacing)
            throw PlanError{file + ": level " + std::to_string(k + 1) + ": bay " + plan.levels[k].legs.front().to +
                            " lies too near the end of its road for the second truck to wait beside it"};
    }
}

}  // namespace town
