#pragma once
// The trace: JSON lines of what the game did, each with the frame's real time `t`, the
// `frame` number and the `event` name, then the event's own fields. Written only when the
// game is given --trace (headless or windowed); otherwise every call is a no-op.
#include <nlohmann/json.hpp>
#include <string>

namespace dd {
struct Clock;
}

namespace dd::trace {

/// Stamps every line with this clock's real time and frame (the running engine binds its own;
/// nullptr: 0 and 0).
void bindClock(const Clock* clock);

/// Starts writing to this file (truncated); returns false if it cannot be opened.
bool open(const std::string& path);
/// Stops writing and closes the file.
void close();
bool enabled();
/// Writes one event line; `fields` (an object) follow t, frame and event in their order.
void event(const std::string& name,
           const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

}  // namespace dd::trace
