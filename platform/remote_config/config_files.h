#pragma once
// What the remote-configuration client reads and keeps: the server's answer (a JSON object of
// string, number or bool values) and "remote_config.json", the values of the last successful
// fetch and its time. Both are outside input: they are read strictly and range-checked.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dd::remote {

/// Most keys an answer (and the kept file) may hold.
inline constexpr std::size_t kMaxKeys = 256;
/// Longest key, in bytes.
inline constexpr std::size_t kMaxKeyLength = 256;
/// Largest "remote_config.json" read back, in bytes (an answer is at most 64 KiB; numbers
/// kept as text and escapes may make it longer).
inline constexpr std::size_t kMaxKeptFile = 256 * 1024;

using ValueTexts = std::map<std::string, std::string>;

/// The values of a server's answer as the texts a client keeps ("true", "45", "a,b");
/// nullopt with `why` for anything but an object of at most kMaxKeys string, number or bool
/// values.
std::optional<ValueTexts> parseAnswer(std::string_view body, std::string& why);

struct KeptValues {
    ValueTexts values;
    /// UTC seconds of the fetch; nullopt when the file's time lies in the future or outside
    /// any real time, which counts as never fetched.
    std::optional<double> fetchTime;
    std::string timeProblem;  ///< why the time was not taken, "" when it was
};

/// Reads "remote_config.json" strictly: an object of exactly "fetchTime" (a number) and
/// "values" (an object of strings); nullopt with `why` for anything else. `now` is UTC seconds.
std::optional<KeptValues> parseKept(std::string_view text, double now, std::string& why);
/// The file's text for these values fetched at `fetchTime`.
std::string keptText(const ValueTexts& values, double fetchTime);

/// Writes `text` to `file` through a temporary file of its own beside it, renamed over it, so
/// that a crash leaves the old file or the new one and writers at once never share a
/// temporary. False with `why` on failure (the temporary is removed).
bool replaceFile(const std::string& file, const std::string& text, std::string& why);

}  // namespace dd::remote
