#pragma once
// The cockpit's view-dependent objects. Two belong to the camera views: one is shown in the
// outside views only, one in the dashboard view only. Each vehicle also has a back-view mirror
// and a reverse camera (the HUD's lists): the gear buttons switch those on, and a view that
// does not suit them switches them off again.
#include <vector>

#include "platform/object/handle.h"

namespace dd::vehicle {
class VehicleCamera;
}

namespace dd::gameplay {

/// One vehicle's back-view mirror and reverse camera; either may be missing.
struct VehicleCockpit {
    dd::GameObject* mirror = nullptr;
    dd::GameObject* reverseCamera = nullptr;

    /// Entry `vehicleIndex` of the HUD's lists backViewMirrors and SwitchCameraForReverse.
    static VehicleCockpit of(const std::vector<dd::ObjectRef>& mirrors,
                             const std::vector<dd::ObjectRef>& reverseCameras, int vehicleIndex);

    /// Gear button `button` (1 … 6 forward, 7 reverse) was chosen in `camera`'s view (none:
    /// no view to suit). Reverse brings up the mirror in the dashboard view and, in career
    /// mode, the reverse camera in the chase view; a forward gear takes the mirror down in the
    /// dashboard view and, in career mode, the reverse camera, back to the chase view.
    void suitGear(int button, vehicle::VehicleCamera* camera, bool career) const;
    /// View `view` (0 chase, 1 dashboard, 2 and 3 outside) keeps the mirror in the dashboard
    /// view only and the reverse camera in the chase view only.
    void suitView(int view) const;
};

/// The navigation arrow's second job: every frame, the cockpit objects fit the camera view.
class CockpitViews {
  public:
    /// The arrow's scene fields leftCamOffAtDashboardView and SignalLightShowAtDashboardView.
    CockpitViews(const dd::ObjectRef& outsideOnly, const dd::ObjectRef& dashboardOnly)
        : outsideOnly_(outsideOnly), dashboardOnly_(dashboardOnly) {}

    /// Shows the objects of `view` and suits `vehicle`'s mirror and reverse camera to it; a
    /// view outside 0 … 3 changes nothing. The dashboard view logs "IN View 1  " each time.
    void suit(int view, const VehicleCockpit& vehicle) const;

  private:
    const dd::ObjectRef& outsideOnly_;
    const dd::ObjectRef& dashboardOnly_;
};

}  // namespace dd::gameplay
