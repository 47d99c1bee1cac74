#include "app/automation.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/headless_runner.h"
#include "app/script_player.h"
#include "platform/frame/engine.h"

namespace dd::app {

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
    if (options.traceFile == "-") {
        // Standard output (the browser's console in the page), through a stream of its own
        // over its buffer: the engine closing its trace leaves standard output open.
        traceFile_ = std::make_unique<std::ostream>(std::cout.rdbuf());
    } else if (!options.traceFile.empty()) {
        // Opened before the engine starts, so a file that cannot be written ends the run first.
        traceFile_ = std::make_unique<std::ofstream>(options.traceFile, std::ios::trunc);
        if (!*traceFile_) {
            std::fprintf(stderr, "depotdrive: cannot write trace file %s\n",
                         options.traceFile.c_str());
            return false;
        }
    }
    return true;
}

ScriptPlayer& Automation::attach(Engine& engine) {
    engine_ = &engine;
    if (traceFile_) {
        engine.trace().open(std::move(traceFile_));
        engine.trace().recordLog();
    }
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
    if (engine_)
        engine_->trace().stopRecordingLog();
    engine_ = nullptr;
}

}  // namespace dd::app
