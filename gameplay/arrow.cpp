/*
 * While a vehicle is in play, each update reads the game mode and the chase camera's view and fits
 * the scene to them. Free mode only suits the cockpit objects. Career mode also turns and places
 * the arrow, and needs both an object tagged "Task" and a camera in view 0 to 3; lacking either,
 * it leaves arrow and cockpit as they were.
 */
#include "gameplay/arrow.h"

#include <algorithm>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "core/shared_flags.h"
#include "gameplay/ui_manager.h"
#include "gameplay/vehicle_link.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

bool& Arrow::isCamera = core::sharedFlags.vehicleInPlay;

void Arrow::update() {
    const int mode = core::scene::prefInt(engine(), core::PrefKeys::FreeMode);
    // No range test on the view is needed in this branch, because CockpitViews::suit() ignores
    // views outside 0 to 3.
    if (mode == 1 && isCamera) {
        vehicleCamera = mainCamera(engine());
        if (const vehicle::VehicleCamera* camera = vehicleCamera.get())
            suitCockpit(camera->Switch,
                        core::scene::prefIndex(engine(), core::PrefKeys::FreeModeCarID));
    }
    // Free mode leaves here with its cockpit already suited; a stored mode other than 0 or 1 does
    // nothing at all.
    if (mode != 0 || !isCamera)
        return;
    dd::GameObject* task = engine().world().findWithTag("Task");
    if (!task)
        return;
    vehicleCamera = mainCamera(engine());
    if (!vehicleCamera)
        return;
    const int view = vehicleCamera->Switch;
    if (view < 0 || view > 3)
        return;
    objectToLookAt = task;
    transform().lookAt(task->transform().position());
    // With the default list {1}, view 1 picks the dashboard anchor and views 0, 2 and 3 the
    // outside one.
    const bool atDashboard = std::find(dashboardAnchorViews.begin(), dashboardAnchorViews.end(),
                                       view) != dashboardAnchorViews.end();
    const dd::GameObject* anchor =
        (atDashboard ? arrowDashBoardViewPosition : arrowOriginalposition).get();
    // An unset anchor leaves the arrow in place, though still turned to the task.
    if (anchor)
        transform().setPosition(anchor->transform().position());
    suitCockpit(view, core::scene::prefIndex(engine(), core::PrefKeys::CarID));
}

// Without a HUD an empty VehicleCockpit is passed, so the arrow's own two view objects still
// switch while mirror and reverse camera are skipped.
void Arrow::suitCockpit(int view, int vehicleIndex) {
    const UIManager* hud = findHud(engine());
    cockpit_.suit(view, hud ? VehicleCockpit::of(hud->backViewMirrors, hud->SwitchCameraForReverse,
                                                 vehicleIndex)
                            : VehicleCockpit{});
}

static const dd::Register<Arrow> registerArrow("Arrow", [](auto& t) {
    t.field("objectToLookAt", &Arrow::objectToLookAt);
    t.field("arrowDashBoardViewPosition", &Arrow::arrowDashBoardViewPosition);
    t.field("arrowOriginalposition", &Arrow::arrowOriginalposition);
    t.field("leftCamOffAtDashboardView", &Arrow::leftCamOffAtDashboardView);
    t.field("SignalLightShowAtDashboardView", &Arrow::SignalLightShowAtDashboardView);
    t.field("vehicleCamera", &Arrow::vehicleCamera);
    t.field("dashboardAnchorViews", &Arrow::dashboardAnchorViews);
    t.staticField("isCamera", &Arrow::isCamera);
});

}  // namespace dd::gameplay
