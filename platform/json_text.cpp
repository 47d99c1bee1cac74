#include "platform/json_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dd::json_text {
namespace {

using json = nlohmann::json;

// Thrown from the parser's callback to stop at the first level past the limit, before the
// value is built any deeper.
struct TooDeep {};

// Parser messages quote the token read so far, which may be a whole long string.
std::string shortened(std::string text, std::size_t maxChars = 160) {
    if (text.size() > maxChars)
        text = text.substr(0, maxChars) + "...";
    return text;
}

// Writes at most `budget` characters of `v` into `out`; returns false once it had to stop.
bool writeExcerpt(const json& v, std::string& out, std::size_t budget, int depth) {
    auto append = [&](std::string_view piece) {
        if (out.size() + piece.size() > budget) {
            out.append(piece.substr(0, budget - out.size()));
            return false;
        }
        out.append(piece);
        return true;
    };
    if (!v.is_structured())
        return append(v.dump(-1, ' ', false, json::error_handler_t::replace));
    if (depth >= 8)
        return append(v.is_array() ? "[...]" : "{...}");
    if (!append(v.is_array() ? "[" : "{"))
        return false;
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first && !append(","))
            return false;
        first = false;
        if (v.is_object() && !(append(json(it.key()).dump(-1, ' ', false,
                                                         json::error_handler_t::replace)) &&
                               append(":")))
            return false;
        if (!writeExcerpt(*it, out, budget, depth + 1))
            return false;
    }
    return append(v.is_array() ? "]" : "}");
}

}  // namespace

std::optional<std::string> readFile(const std::string& file, std::string& reason) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        reason = "no such file";
        return std::nullopt;
    }
    // A folder opens as a stream that reads nothing, and a device or a pipe may never end.
    if (!std::filesystem::is_regular_file(status)) {
        reason = std::filesystem::is_directory(status) ? "a folder" : "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        reason = "read error";
        return std::nullopt;
    }
    return buffer.str();
}

std::optional<json> parse(std::string_view text, bool comments, std::string& error) {
    // The parser takes a NUL for the end of the text and would ignore whatever follows it.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "malformed JSON: a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text, limitDepth, /*allow_exceptions=*/true, comments);
    } catch (const TooDeep&) {
        error = "malformed JSON: nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    } catch (const json::exception& e) {
        // Syntax errors, and numbers past a double's range ("1e400"), which the parser
        // reports as out_of_range rather than as a parse error.
        error = "malformed JSON: " + shortened(e.what());
    }
    return std::nullopt;
}

std::string excerpt(const json& value, std::size_t maxChars) {
    std::string out;
    const std::size_t room = maxChars > 3 ? maxChars - 3 : maxChars;
    if (!writeExcerpt(value, out, room + 1, 0) || out.size() > room) {
        out.resize(std::min(out.size(), room));
        out += "...";
    }
    return out;
}

}  // namespace dd::json_text
