#pragma once
// The navigation arrow. In career mode it turns toward the current task and sits at the
// dashboard or the outside anchor depending on the chase camera's view. While a vehicle is in
// play it also has the cockpit objects fit the view, in both modes (gameplay/cockpit_views.h:
// its own view objects and the vehicle's mirror and reverse camera).
#include <vector>

#include "gameplay/cockpit_views.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::vehicle {
class VehicleCamera;
}

namespace dd::gameplay {

class Arrow : public dd::Behaviour {
  public:
    /// A vehicle is in play: set once the gameplay controller has brought a vehicle and its
    /// camera into play, never cleared for the rest of the run (the shared flags'
    /// vehicleInPlay; the name is the one scenes and probes use).
    static bool& isCamera;

    dd::ObjectRef objectToLookAt;                   ///< the current task, set every career frame
    dd::ObjectRef arrowDashBoardViewPosition;       ///< anchor in the dashboard view
    dd::ObjectRef arrowOriginalposition;            ///< anchor in the outside views
    dd::ObjectRef leftCamOffAtDashboardView;        ///< shown in the outside views only
    dd::ObjectRef SignalLightShowAtDashboardView;   ///< shown in the dashboard view only
    dd::ComponentRef<vehicle::VehicleCamera> vehicleCamera;  ///< the main camera's chase camera
    /// Views whose arrow sits at arrowDashBoardViewPosition: the dashboard view, and views
    /// too close over the roof to see an arrow floating above it (the roof view).
    std::vector<int> dashboardAnchorViews{1};

    void update() override;

  private:
    /// The cockpit objects fit `view` for vehicle index `vehicleIndex` of the HUD's lists.
    void suitCockpit(int view, int vehicleIndex);
    CockpitViews cockpit_{leftCamOffAtDashboardView, SignalLightShowAtDashboardView};
};

}  // namespace dd::gameplay
