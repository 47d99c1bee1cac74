/*
 * Ties a run's script, trace and time limit to an engine. The order is `open`, which reads the
 * files, then `attach`, which hands the script to a player system, then the two end checks around
 * each frame, and `stop` while the engine still lives.
 */
#include "app/automation.h"

#include <cmath>
#include <cstdio>

#include "app/headless_runner.h"
#include "app/script_player.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/frame/engine.h"

namespace dd::app {

// The sink goes first, so no log line is sent to a trace already closed.
Automation::~Automation() {
    stop();
    trace::close();
}

bool Automation::open(const Options& options) {
    headless_ = options.headless;
    seconds_ = options.seconds;
    scripted_ = !options.scriptFile.empty();
    if (scripted_) {
        std::string error;
        auto parsed = loadScript(options.scriptFile, error);
        if (!parsed) {
            std::fprintf(stderr, "depotdrive: %s\n", error.c_str());
            return false;
        }
        script_ = std::move(*parsed);
    }
    if (!options.traceFile.empty() && !trace::open(options.traceFile)) {
        std::fprintf(stderr, "depotdrive: cannot write trace file %s\n", options.traceFile.c_str());
        return false;
    }
    return true;
}

ScriptPlayer& Automation::attach(Engine& engine) {
    logSink_ = log::addSink([](log::Level level, std::string_view text) {
        trace::event("log", {{"level", log::levelName(level)}, {"text", std::string(text)}});
    });
    player_ = &static_cast<ScriptPlayer&>(
        engine.addSystem(std::make_unique<ScriptPlayer>(engine, std::move(script_))));
    return *player_;
}

bool Automation::timeUp(const Engine& engine) const {
    if (!seconds_) {
        return false;
    }
    if (headless_) {  // whole frames: --seconds 2 is exactly 120 frames
        // Rounding absorbs the error of dividing by 1/60, so a quotient a hair under 120 still
        // means 120 frames.
        return engine.clock().frameCount >= std::llround(*seconds_ / kHeadlessFrame);
    }
    return engine.clock().realTime + 1e-9 >= *seconds_;
}

bool Automation::scriptDone() const {
    return scripted_ && !seconds_ && player_ != nullptr && player_->finished();
}

void Automation::stop() {
    // Clearing the id makes a second call do nothing, as when the destructor follows a runner's
    // own `stop`.
    if (logSink_) {
        log::removeSink(*logSink_);
        logSink_.reset();
    }
}

}  // namespace dd::app
