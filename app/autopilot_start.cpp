#include "app/autopilot_start.h"

#include <memory>

#include "autopilot/autopilot.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"

namespace dd::app {

void startAutopilot(Engine& engine, const Options& options, bool windowed) {
    // Every run has one: with --autopilot it plays at once, otherwise it waits for the main
    // menu's "Demo drive".
    autopilot::Autopilot::Options o;
    o.label = windowed;
    o.standby = !options.autopilot;
    o.level = options.level;  // --level N: that level only, then quit
    autopilot::handsFromName(options.hands, o.hands);  // checked by the option parser
    engine.addSystem(std::make_unique<autopilot::Autopilot>(engine, o));
    if (options.autopilot)
        log::info("Autopilot on");
}

int autopilotExitCode(const Engine& engine) {
    const auto* pilot = engine.system<autopilot::Autopilot>();
    return pilot && pilot->failed() ? 3 : 0;
}

}  // namespace dd::app
