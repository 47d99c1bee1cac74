/*
 * Turns JSON text into maps of key to text and back, and swaps a file on disk in one step. Both
 * parsers refuse the whole input at the first thing wrong in its shape, keys or values, so a
 * half-read map never reaches the caller. They share one key check but differ in values: an
 * answer's numbers and bools become text, while the kept file must already hold strings. The text
 * that keptText builds has the shape parseKept demands, and replaceFile puts such text on disk.
 */
#include "platform/remote_config/config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/base/json_text.h"

namespace dd::remote {
namespace {

// Latest fetch time believed: the end of year 9999, where the date format stops.
constexpr double kLatestTime = 253402300799.0;

// A JSON value as the text a client keeps; nullopt for what a configuration cannot hold.
std::optional<std::string> valueText(const nlohmann::json& v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    // The parsed number is printed, not the sender's own digits: 45 gives "45", but 1.50 gives
    // "1.5".
    if (v.is_number())
        return v.dump();
    // Null, arrays and nested objects end here.
    return std::nullopt;
}

// Checks the count and the key lengths of an object of values; "" or what is wrong.
std::string checkKeys(const nlohmann::json& object) {
    if (object.size() > kMaxKeys)
        return "more than " + std::to_string(kMaxKeys) + " keys";
    // Lengths are bytes of UTF-8, not characters: a key of 200 two-byte letters counts 400 and is
    // refused.
    for (const auto& [key, value] : object.items())
        if (key.empty() || key.size() > kMaxKeyLength)
            return "a key of " + std::to_string(key.size()) + " bytes (1 to " +
                   std::to_string(kMaxKeyLength) + " allowed)";
    return "";
}

}  // namespace

std::optional<ValueTexts> parseAnswer(std::string_view body, std::string& why) {
    auto j = json_text::parse(body, false, why);
    if (!j)
        return std::nullopt;
    if (!j->is_object()) {
        why = "the answer is not a JSON object";
        return std::nullopt;
    }
    // The result goes straight into `why`, so a pass also clears it. On a failure the words are
    // put in front, as in "the answer has more than 256 keys".
    if (why = checkKeys(*j); !why.empty()) {
        why = "the answer has " + why;
        return std::nullopt;
    }
    ValueTexts values;
    for (const auto& [key, value] : j->items()) {
        auto text = valueText(value);
        if (!text) {
            why = "value of \"" + json_text::clipped(key) + "\" is not a string, number or bool";
            return std::nullopt;
        }
        values[key] = std::move(*text);
    }
    return values;
}

std::optional<KeptValues> parseKept(std::string_view text, double now, std::string& why) {
    // Tested before parsing, so an oversized file costs no parse.
    if (text.size() > kMaxKeptFile) {
        why = "larger than " + std::to_string(kMaxKeptFile) + " bytes";
        return std::nullopt;
    }
    auto j = json_text::parse(text, false, why);
    if (!j)
        return std::nullopt;
    // Two members with both names present leave no room for a third. The lookups below rely on
    // this, since operator[] on a missing key would insert a null.
    if (!j->is_object() || j->size() != 2 || !j->contains("fetchTime") || !j->contains("values")) {
        why = "not an object of exactly \"fetchTime\" and \"values\"";
        return std::nullopt;
    }
    const nlohmann::json& time = (*j)["fetchTime"];
    const nlohmann::json& values = (*j)["values"];
    if (!time.is_number()) {
        why = "\"fetchTime\" is not a number";
        return std::nullopt;
    }
    if (!values.is_object()) {
        why = "\"values\" is not an object";
        return std::nullopt;
    }
    if (why = checkKeys(values); !why.empty()) {
        why = "\"values\" has " + why;
        return std::nullopt;
    }
    KeptValues kept;
    for (const auto& [key, value] : values.items()) {
        if (!value.is_string()) {
            why = "\"values\": \"" + json_text::clipped(key) + "\" is not a string";
            return std::nullopt;
        }
        kept.values[key] = value.get<std::string>();
    }
    // Compared as a double before anything converts it: 1e300 has no time_t.
    const double t = time.get<double>();
    // A bad time does not fail the parse: the values are still returned, with fetchTime empty.
    // With `now` at 1000, 1000 is taken, 1001 lies in the future and -1 is not a time.
    if (!std::isfinite(t) || t < 0.0 || t > kLatestTime)
        kept.timeProblem = "\"fetchTime\" " + time.dump() + " is not a time";
    else if (t > now)
        kept.timeProblem = "\"fetchTime\" " + time.dump() + " lies in the future";
    else
        kept.fetchTime = t;
    return kept;
}

std::string keptText(const ValueTexts& values, double fetchTime) {
    // "values" starts as an object so that an empty map still gives a file parseKept accepts.
    nlohmann::json j = {{"fetchTime", fetchTime}, {"values", nlohmann::json::object()}};
    for (const auto& [k, v] : values)
        j["values"][k] = v;
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool replaceFile(const std::string& file, const std::string& text, std::string& why) {
    // The temporary sits in the same folder because rename cannot cross file systems. mkstemp
    // writes over the X's in place, so `name` then holds the real path.
    std::string name = file + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = "cannot create a temporary file beside it: " + std::string(std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = true;
    // write may take less than it was given: of 100 bytes it may take 60, and the next round
    // offers the other 40.
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            at += static_cast<std::size_t>(n);
    }
    if (!ok)
        why = "cannot write " + name + ": " + std::strerror(errno);
    // Flushed before the rename; otherwise a crash could leave the new name on data that never
    // reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = "cannot write " + name + ": " + std::strerror(errno);
    }
    // Closed even after a failure so the descriptor is not leaked, but an earlier reason in `why`
    // is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "cannot write " + name + ": " + std::strerror(errno);
    }
    if (ok && std::rename(name.c_str(), file.c_str()) != 0) {
        ok = false;
        why = "cannot replace it: " + std::string(std::strerror(errno));
    }
    if (!ok)
        ::unlink(name.c_str());
    return ok;
}

}  // namespace dd::remote
