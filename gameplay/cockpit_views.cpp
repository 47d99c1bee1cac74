/*
 * Two paths switch the cockpit objects. suitGear() answers a gear button and can turn the mirror
 * or reverse camera on, while suit() follows the view and, through suitView(), only turns those
 * two off. A mirror raised in view 1 therefore survives repeated suit() calls there and goes down
 * with a forward gear or a change of view.
 */
#include "gameplay/cockpit_views.h"

#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

VehicleCockpit VehicleCockpit::of(const std::vector<dd::ObjectRef>& mirrors,
                                  const std::vector<dd::ObjectRef>& reverseCameras,
                                  int vehicleIndex) {
    return {core::scene::entry(mirrors, vehicleIndex),
            core::scene::entry(reverseCameras, vehicleIndex)};
}

void VehicleCockpit::suitGear(int button, vehicle::VehicleCamera* camera, bool career) const {
    // -1 matches no view, so without a camera reverse shows nothing, yet a forward gear in career
    // mode still turns the reverse camera off.
    const int view = camera ? camera->Switch : -1;
    if (button == 7) {
        if (view == 1)
            core::scene::setActive(mirror, true);
        if (career && view == 0)
            core::scene::setActive(reverseCamera, true);
    } else if (button >= 1 && button <= 6) {
        if (view == 1)
            core::scene::setActive(mirror, false);
        // The view returns to 0 only if the reverse camera was on; otherwise a forward gear keeps
        // the player's chosen view.
        if (career && reverseCamera && reverseCamera->activeSelf()) {
            if (camera)
                camera->Switch = 0;
            reverseCamera->setActive(false);
        }
    }
}

void VehicleCockpit::suitView(int view) const {
    if (view == 1) {
        core::scene::setActive(reverseCamera, false);
        return;
    }
    core::scene::setActive(mirror, false);
    // View 0 leaves the reverse camera as the gear buttons set it.
    if (view >= 2)
        core::scene::setActive(reverseCamera, false);
}

void CockpitViews::suit(int view, const VehicleCockpit& vehicle) const {
    if (view < 0 || view > 3)
        return;
    const bool dashboard = view == 1;
    core::scene::setActive(outsideOnly_, !dashboard);
    core::scene::setActive(dashboardOnly_, dashboard);
    vehicle.suitView(view);
    if (dashboard)
        dd::log::info("IN View 1  ");
}

}  // namespace dd::gameplay
