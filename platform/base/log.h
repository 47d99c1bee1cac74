#pragma once
// The engine log: info and error lines. Every line goes to every sink: stderr (errors only,
// unless told otherwise), the log file with a time stamp on each line, and the trace when the
// headless runner records one.
//
// Lines may be written from any thread (a service's network continuation logs from its own);
// sinks only ever run on the game's main thread: a line from another thread waits in a queue
// until the main thread's next frame (or its next line) delivers it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dd::log {

enum class Level { Info, Error };

/// Returns "info" or "error", the level's name in log files and traces.
const char* levelName(Level level);

/// Writes one info line to every sink.
void info(std::string_view text);
/// Writes one error line to every sink.
void error(std::string_view text);
/// Writes one line of the given level to every sink.
void write(Level level, std::string_view text);

using Sink = std::function<void(Level, std::string_view)>;
/// Adds a sink that sees every later line; returns its id for removeSink.
int addSink(Sink sink);
/// Removes a sink added by addSink; unknown ids are ignored.
void removeSink(int id);
/// Makes the calling thread the one that delivers lines to the sinks (the engine does this).
void bindToThisThread();
/// Delivers the lines other threads have queued; called by the main thread once a frame.
void deliverQueued();

/// Turns the stderr sink on or off (tests silence it). On by default.
void setStderr(bool enabled);
/// The lowest level stderr shows: Level::Info (the default) shows every line, Level::Error
/// errors only. The log file and the other sinks always get every line.
void setStderrLevel(Level lowest);

/// The log file's size at which it is rotated by default: 1 MiB.
constexpr std::uintmax_t kDefaultFileCap = 1u << 20;
/// Appends every later line to this file (created if needed), each line after its local time
/// ("2027-01-01 22:30:03.125 [info] text"); an empty path closes it. When the file reaches
/// `cap` bytes (on opening, or while writing) it is renamed to "<path>.1", replacing the one
/// before, and a fresh file is started: the log never holds much more than twice the cap.
void setFile(const std::string& path, std::uintmax_t cap = kDefaultFileCap);

}  // namespace dd::log
