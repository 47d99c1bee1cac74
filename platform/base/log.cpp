#include "platform/base/log.h"

#include <cstdio>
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
    std::unique_ptr<std::ofstream> file;
    bool writing = false;  // a sink that logs must not recurse forever
    std::thread::id mainThread = std::this_thread::get_id();
    std::mutex queueMutex;
    std::vector<std::pair<Level, std::string>> queued;  // lines from other threads
};

State& state() {
    static State s;
    return s;
}

// Hands one line to every sink; main thread only. Lines quote scene data, scripts, stored
// preferences and servers' answers, so bytes that are not UTF-8 are replaced and control
// characters escaped before any sink sees them: a quoted newline cannot forge a line.
void deliver(Level level, std::string_view raw) {
    State& s = state();
    if (s.writing) {
        return;
    }
    s.writing = true;
    const std::string line = utf8::escapedLine(raw);
    const std::string_view text = line;
    if (s.toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.file && *s.file) {
        *s.file << '[' << levelName(level) << "] " << text << '\n';
        s.file->flush();
    }
    // Copy: a sink may remove itself while being called.
    auto sinks = s.sinks;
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

void setFile(const std::string& path) {
    State& s = state();
    s.file.reset();
    if (!path.empty()) {
        s.file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!*s.file) {
            s.file.reset();
            std::fprintf(stderr, "[error] cannot open log file %s\n", path.c_str());
        }
    }
}

}  // namespace dd::log
