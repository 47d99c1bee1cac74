/*
 * Passes log lines to stderr, an optional size-capped file and registered sinks, all held in one
 * shared state. A line written on the main thread goes straight through delivery, after the queued
 * ones. A line from another thread is only copied into a mutex-guarded queue, which the main
 * thread empties later. The mutex covers that queue alone; the sinks and the file settings have no
 * lock of their own.
 */
#include "platform/base/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/utf8.h"

namespace dd::log {
namespace {

struct State {
    std::map<int, Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    Level stderrLowest = Level::Info;
    std::unique_ptr<std::ofstream> file;
    std::string filePath;
    std::uintmax_t fileCap = kDefaultFileCap;
    std::uintmax_t fileBytes = 0;
    bool writing = false;  // a sink that logs must not recurse forever
    // Starts as whichever thread first touches the state, until bindToThisThread() replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
    std::mutex queueMutex;
    std::vector<std::pair<Level, std::string>> queued;  // lines from other threads
};

// Built on first use, so code that logs during static initialization finds it ready.
State& state() {
    static State s;
    return s;
}

// Opens the log file for appending, first moving it to "<path>.1" if it is at its cap.
void openFile(State& s) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(s.filePath, ec);
    // A missing file sets ec, and the size returned with it is then an error value that must not
    // be compared with the cap.
    if (!ec && size >= s.fileCap) {
        std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
        size = 0;
    }
    s.fileBytes = ec ? 0 : size;
    s.file = std::make_unique<std::ofstream>(s.filePath, std::ios::app);
    if (!*s.file) {
        s.file.reset();
        std::fprintf(stderr, "[error] cannot open log file %s\n", s.filePath.c_str());
    }
}

// "2027-01-01 22:30:03.125": local time, to the millisecond.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

void writeFileLine(State& s, Level level, std::string_view text) {
    if (!s.file || !*s.file)
        return;
    const std::string line =
        timestamp() + " [" + levelName(level) + "] " + std::string(text) + "\n";
    *s.file << line;
    // Flushed per line, so a crash just after it does not lose the line in the stream's buffer.
    s.file->flush();
    s.fileBytes += line.size();
    // Checked after the write, so a line is never split: with a cap of 100 and 90 bytes in the
    // file, a 20-byte line makes it 110 and then rotates it.
    if (s.fileBytes >= s.fileCap) {
        s.file.reset();
        openFile(s);
    }
}

// Hands one line to every sink; main thread only. Lines quote scene data, scripts and
// stored preferences, so bytes that are not UTF-8 are replaced before any sink sees them.
void deliver(Level level, std::string_view raw) {
    State& s = state();
    // A line logged on this thread by a running sink is dropped here.
    if (s.writing) {
        return;
    }
    s.writing = true;
    const std::string line = utf8::sanitized(raw);
    const std::string_view text = line;
    if (s.toStderr && level >= s.stderrLowest) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    writeFileLine(s, level, text);
    // Copy: a sink may remove itself while being called.
    auto sinks = s.sinks;
    // Runs in the order the sinks were added, since ids only grow. A sink removed during this loop
    // still gets the current line if its turn is yet to come.
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
    s.writing = false;
}

}  // namespace

const char* levelName(Level level) {
    return level == Level::Info ? "info" : "error";
}

void write(Level level, std::string_view text) {
    State& s = state();
    if (std::this_thread::get_id() != s.mainThread) {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.queued.emplace_back(level, std::string(text));
        return;
    }
    // Earlier lines from other threads go out before this one.
    deliverQueued();
    deliver(level, text);
}

void info(std::string_view text) {
    write(Level::Info, text);
}

void error(std::string_view text) {
    write(Level::Error, text);
}

void bindToThisThread() {
    state().mainThread = std::this_thread::get_id();
}

void deliverQueued() {
    State& s = state();
    if (std::this_thread::get_id() != s.mainThread) {
        return;
    }
    std::vector<std::pair<Level, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        // Takes the whole queue and releases the lock before delivering: a sink that logs comes
        // back here and would lock the same non-recursive mutex again.
        lines.swap(s.queued);
    }
    for (const auto& [level, text] : lines) {
        deliver(level, text);
    }
}

int addSink(Sink sink) {
    State& s = state();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    state().sinks.erase(id);
}

void setStderr(bool enabled) {
    state().toStderr = enabled;
}

void setStderrLevel(Level lowest) {
    state().stderrLowest = lowest;
}

void setFile(const std::string& path, std::uintmax_t cap) {
    State& s = state();
    s.file.reset();
    s.filePath = path;
    // With a cap of 0 even an empty file would count as full when opened.
    s.fileCap = std::max<std::uintmax_t>(cap, 1);
    if (!path.empty())
        openFile(s);
}

}  // namespace dd::log
