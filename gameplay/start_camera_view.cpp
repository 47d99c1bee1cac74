/*
 * Reads the saved start view once at scene start and writes it into the listed cameras, passing
 * over entries that have no object or no VehicleCamera.
 */
#include "gameplay/start_camera_view.h"

#include <algorithm>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/preference_store.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

void StartCameraView::start() {
    // With nothing saved the view is 1, which becomes Switch 0. A saved 3 becomes 2, or 1 on a
    // camera with a single view point.
    const int view = core::scene::prefs(engine()).getInt(core::PrefKeys::StartCameraView, 1);
    for (const dd::ObjectRef& ref : cameras) {
        dd::GameObject* o = ref.get();
        auto* camera = o ? o->getComponent<vehicle::VehicleCamera>() : nullptr;
        if (!camera)
            continue;
        // Views 1..3 as the settings dialog offers them, never past the camera's view points.
        camera->Switch =
            std::min(std::clamp(view, 1, 3) - 1, static_cast<int>(camera->cameraSwitchView.size()));
    }
}

static const dd::Register<StartCameraView> registerStartCameraView("StartCameraView", [](auto& t) {
    t.field("cameras", &StartCameraView::cameras);
});

}  // namespace dd::gameplay
