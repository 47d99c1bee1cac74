#include "platform/base/trace.h"

#include <cmath>
#include <fstream>

#include "platform/base/clock.h"
#include "platform/base/log.h"

namespace dd {

Trace::~Trace() {
    close();
}

bool Trace::open(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file) {
        file_.reset();
        return false;
    }
    file_ = std::move(file);
    return true;
}

void Trace::open(std::unique_ptr<std::ostream> out) {
    file_ = std::move(out);
}

void Trace::close() {
    stopRecordingLog();
    file_.reset();
}

void Trace::event(const std::string& name, const nlohmann::ordered_json& fields) {
    if (!file_)
        return;
    nlohmann::ordered_json line;
    // Real time is a whole number of 1/60 s frames headless; rounding keeps the text short.
    line["t"] = std::round(clock_.realTime * 1e4) / 1e4;
    line["frame"] = clock_.frameCount;
    line["event"] = name;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        line[it.key()] = it.value();
    // Fields may carry bytes from scene data or stored preferences: what is not UTF-8 is
    // replaced, so every line stays readable JSON.
    *file_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    file_->flush();
}

void Trace::recordLog() {
    if (logSink_)
        return;
    logSink_ = log::addSink([this](log::Level level, std::string_view text) {
        event("log", {{"level", log::levelName(level)}, {"text", std::string(text)}});
    });
}

void Trace::stopRecordingLog() {
    if (logSink_) {
        log::removeSink(*logSink_);
        logSink_.reset();
    }
}

}  // namespace dd
