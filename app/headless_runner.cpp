#include "app/headless_runner.h"

#include <cmath>
#include <cstdio>

#include "app/script_player.h"
#include "app/startup.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/frame/engine.h"

namespace dd::app {

int runHeadless(const Options& options) {
    std::vector<ScriptAction> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        auto parsed = loadScript(options.scriptFile, error);
        if (!parsed) {
            std::fprintf(stderr, "depotdrive: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    if (!options.traceFile.empty() && !trace::open(options.traceFile)) {
        std::fprintf(stderr, "depotdrive: cannot write trace file %s\n", options.traceFile.c_str());
        return 2;
    }

    EngineOptions engineOptions = engineOptionsFrom(options);
    engineOptions.headless = true;
    int status = 0;
    {
        Engine engine(engineOptions);
        const int logSink = log::addSink([](log::Level level, std::string_view text) {
            trace::event("log", {{"level", log::levelName(level)}, {"text", std::string(text)}});
        });
        const bool scripted = !options.scriptFile.empty();
        auto& player = static_cast<ScriptPlayer&>(
            engine.addSystem(std::make_unique<ScriptPlayer>(engine, std::move(script))));

        loadFirstScene(engine, options);

        // Whole frames: --seconds 2 is exactly 120 frames.
        const long long maxFrames =
            options.seconds
                ? static_cast<long long>(std::llround(*options.seconds / kHeadlessFrame))
                : -1;
        while (!engine.quitRequested()) {
            if (maxFrames >= 0 && engine.clock().frameCount >= maxFrames)
                break;
            engine.frame(kHeadlessFrame);
            if (scripted && !options.seconds && player.finished())
                break;
        }
        log::removeSink(logSink);
        status = 0;
    }
    trace::close();
    return status;
}

}  // namespace dd::app
