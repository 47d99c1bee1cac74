#pragma once
// The trace: JSON lines of what the game did, each with the frame's real time `t`, the
// `frame` number and the `event` name, then the event's own fields. Each engine owns one and
// hands it, at construction, the clock it stamps its lines with; it writes only once the
// runner opens a file (--trace, headless or windowed), and every event before that or after
// close is a no-op.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace dd {

struct Clock;

class Trace {
  public:
    /// A closed trace that stamps its lines with this clock's real time and frame count (its
    /// engine's); the clock outlives it.
    explicit Trace(const Clock& clock) : clock_(clock) {}
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Starts writing to this file (truncated); returns false if it cannot be opened.
    bool open(const std::string& path);
    /// Starts writing to a stream the caller opened.
    void open(std::unique_ptr<std::ostream> out);
    /// Stops writing (and recording the log) and closes the file.
    void close();
    bool enabled() const { return file_ != nullptr; }
    /// Writes one event line; `fields` (an object) follow t, frame and event in their order.
    void event(const std::string& name,
               const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

    /// From now on every log line is also an event "log" with its level and text, until
    /// stopRecordingLog() or close().
    void recordLog();
    void stopRecordingLog();

  private:
    const Clock& clock_;
    std::unique_ptr<std::ostream> file_;
    std::optional<int> logSink_;
};

}  // namespace dd
