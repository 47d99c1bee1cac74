#pragma once
// Text leaving the game (log lines, the log file, the trace) is UTF-8, whatever bytes a scene
// file, a script or a stored preference put into it.
#include <string>
#include <string_view>

namespace dd::utf8 {

/// True if `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
/// U+10FFFF).
bool valid(std::string_view text);
/// `text` with every ill-formed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string sanitized(std::string_view text);
/// One log line of `text`: sanitized, with every control character written as an escape
/// ("\n", "\t", "\x1b", "\u0085", "\u2028"), so that text from outside (a server's key, an
/// address, a file name) can never start a line of its own.
std::string escapedLine(std::string_view text);

}  // namespace dd::utf8
