#include "platform/base/json_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dd::json_text {
namespace {

using json = nlohmann::json;

// "line L, column C" of a byte offset, as the parser counts them.
std::string positionOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Offset of the first bracket that opens a level past kMaxJsonDepth, or npos. Strings and
// comments are skipped; on malformed text the parser reports what is wrong.
std::size_t tooDeepAt(std::string_view text, bool comments) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (comments && c == '/' && next == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos)
                break;
        } else if (comments && c == '/' && next == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos)
                break;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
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
        if (v.is_object() &&
            !(append(json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace)) &&
              append(":")))
            return false;
        if (!writeExcerpt(*it, out, budget, depth + 1))
            return false;
    }
    return append(v.is_array() ? "]" : "}");
}

}  // namespace

std::optional<std::string> readFile(const std::string& file, std::string& reason,
                                    std::size_t maxBytes) {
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
    // Checked before reading, so an outsized file costs nothing; and again after, for a file
    // that grew meanwhile.
    const auto tooLarge = [&](std::uintmax_t size) {
        if (size <= maxBytes)
            return false;
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
        return true;
    };
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && tooLarge(size))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    // The size it had is read in one piece (a town is megabytes), then whatever follows.
    std::string bytes(ec ? 0 : static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (tooLarge(bytes.size()))
            return std::nullopt;
    }
    if (in.bad()) {
        reason = "read error";
        return std::nullopt;
    }
    return bytes;
}

std::optional<json> parse(std::string_view text, bool comments, std::string& error) {
    // The parser takes a NUL for the end of the text and would ignore whatever follows it.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "malformed JSON: a NUL byte at " + positionOf(text, nul);
        return std::nullopt;
    }
    // Checked before parsing: a value nested this deep overflows the stack of whatever walks
    // it later (printing, copying, comparing).
    if (const auto deep = tooDeepAt(text, comments); deep != std::string_view::npos) {
        error = "malformed JSON: nested more than " + std::to_string(kMaxJsonDepth) +
                " levels deep at " + positionOf(text, deep);
        return std::nullopt;
    }
    try {
        return json::parse(text, nullptr, /*allow_exceptions=*/true, comments);
    } catch (const json::out_of_range& e) {
        // A number past a double's range ("1e400"); the message quotes it but says not where.
        error = "malformed JSON: " + clipped(e.what(), 160);
        const std::string what = e.what();
        const auto open = what.find("parsing '");
        const auto close = open == std::string::npos ? open : what.find('\'', open + 9);
        if (close != std::string::npos) {
            const auto at = text.find(what.substr(open + 9, close - open - 9));
            if (at != std::string_view::npos)
                error += " at " + positionOf(text, at);
        }
    } catch (const json::exception& e) {
        // Parse errors name their line and column themselves.
        error = "malformed JSON: " + clipped(e.what(), 160);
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

std::string clipped(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars)
        return std::string(text);
    return std::string(text.substr(0, maxChars)) + "...";
}

}  // namespace dd::json_text
