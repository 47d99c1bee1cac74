#pragma once
// The navigation arrow. In career mode it turns toward the current task and sits at the
// dashboard or the outside anchor depending on the chase camera's view; in both modes it keeps
// the view-dependent cockpit objects and the vehicle's mirror and reverse camera in step with
// the view.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

class VehicleCamera;

class Arrow : public dd::Behaviour {
  public:
    /// Set once the gameplay controller has brought a vehicle and its camera into play; never
    /// cleared for the rest of the run. A field of the run's shared flags.
    static bool& isCamera;

    dd::ObjectRef objectToLookAt;                   ///< the current task, set every career frame
    dd::ObjectRef arrowDashBoardViewPosition;       ///< anchor in the dashboard view
    dd::ObjectRef arrowOriginalposition;            ///< anchor in the outside views
    dd::ObjectRef leftCamOffAtDashboardView;        ///< shown in the outside views only
    dd::ObjectRef SignalLightShowAtDashboardView;   ///< shown in the dashboard view only
    dd::ComponentRef<VehicleCamera> vehicleCamera;  ///< the main camera's chase camera
    /// Views whose arrow sits at arrowDashBoardViewPosition: the dashboard view, and views
    /// too close over the roof to see an arrow floating above it (the roof view).
    std::vector<int> dashboardAnchorViews{1};

    void update() override;

  private:
    /// Switches the view objects and the vehicle's mirror and reverse camera for `view`.
    void applyView(int view, int vehicleIndex);
};
