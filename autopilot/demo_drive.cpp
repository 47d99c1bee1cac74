/*
 * Looks up the engine's autopilot system when the button's operation runs and passes the request
 * on, keeping no state of its own.
 */
#include "autopilot/demo_drive.h"

#include "autopilot/autopilot.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"

namespace dd::autopilot {

void DemoDrive::Start() {
    auto* pilot = engine().system<dd::autopilot::Autopilot>();
    if (!pilot) {
        dd::log::error("Demo drive: this run has no autopilot");
        return;
    }
    pilot->demo(1);
}

// Registered by a static object's constructor, so no explicit call is needed.
static const dd::Register<DemoDrive> registerDemoDrive("DemoDrive", [](auto& t) {
    t.op("Start", &DemoDrive::Start);
});

}  // namespace dd::autopilot
