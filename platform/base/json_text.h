#pragma once
// Reading the game's JSON files (scenes, templates, scripts) with the limits that keep bad
// data an error line instead of a crash: only regular files are read, nesting stops at
// kMaxJsonDepth, numbers past a double's range and NUL bytes are refused, and messages
// quote at most a short excerpt of a value.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dd::json_text {

/// Deepest nesting of arrays and objects a file may use; real scenes stay far below it.
constexpr int kMaxJsonDepth = 200;

/// The bytes of a regular file; nullopt with `reason` ("no such file", "a folder", "larger
/// than 1048576 bytes", ...) for a missing, special, unreadable or larger file.
std::optional<std::string> readFile(const std::string& file, std::string& reason,
                                    std::size_t maxBytes = SIZE_MAX);

/// Parses JSON text (comments allowed when `comments`); nullopt with `error` saying what is
/// wrong (without a file name) on malformed text, too deep nesting, an out-of-range number or
/// a NUL byte.
std::optional<nlohmann::json> parse(std::string_view text, bool comments, std::string& error);

/// A value as JSON text of at most `maxChars` characters ("..." marks a cut).
std::string excerpt(const nlohmann::json& value, std::size_t maxChars = 60);
/// Text from a file (a name, a path, a key) cut to `maxChars` characters for a message.
std::string clipped(std::string_view text, std::size_t maxChars = 80);

}  // namespace dd::json_text
