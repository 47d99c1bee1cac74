#include "app/headless_runner.h"

#include "app/automation.h"
#include "app/autopilot_start.h"
#include "app/startup.h"
#include "platform/frame/engine.h"

namespace dd::app {

int runHeadless(const Options& options) {
    Automation automation;
    if (!automation.open(options))
        return 2;
    EngineOptions engineOptions = engineOptionsFrom(options);
    engineOptions.headless = true;
    int code = 0;
    {
        Engine engine(engineOptions);
        automation.attach(engine);
        startAutopilot(engine, options, false);
        // A store that is not ours, or a starting scene whose file is broken, ends the run:
        // an empty world that exits 0 would pass for a good run.
        if (!openPreferences(engine) || !loadFirstScene(engine, options)) {
            automation.stop();
            return 2;  // the error line says which file
        }
        while (!engine.quitRequested() && !automation.timeUp(engine)) {
            engine.frame(kHeadlessFrame);
            if (automation.scriptDone())
                break;
        }
        automation.stop();
        code = autopilotExitCode(engine);
    }
    return code;
}

}  // namespace dd::app
