#include "app/autopilot_start.h"

#include <memory>

#include "autopilot/autopilot.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"

namespace dd::app {

void startAutopilot(Engine& engine, const Options& options, bool windowed) {
    if (!options.autopilot)
        return;
    autopilot::Autopilot::Options o;
    o.label = windowed;
    engine.addSystem(std::make_unique<autopilot::Autopilot>(engine, o));
    log::info("Autopilot on");
}

}  // namespace dd::app
