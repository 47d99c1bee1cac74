/*
 * Finds the chase camera through its tag and hands camera and controller over to one vehicle. The
 * view points are looked up by name, so a change of vehicle has to activate the new one first and
 * call takeControl afterwards.
 */
#include "gameplay/vehicle_link.h"

#include "core/scene_helpers.h"
#include "gameplay/game_play.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace dd::gameplay {

vehicle::VehicleCamera* mainCamera(dd::Engine& engine) {
    const dd::GameObject* tagged = engine.world().findWithTag("MainCamera");
    return tagged ? tagged->getComponentInParent<vehicle::VehicleCamera>() : nullptr;
}

void takeControl(GamePlay& gamePlay, int k) {
    dd::GameObject* vehicle = core::scene::entry(gamePlay.vehicles, k);
    vehicle::VehicleCamera* camera = mainCamera(gamePlay.engine());
    gamePlay.vehicleCamera = camera;
    if (camera) {
        camera->target = vehicle;
        // The views live under the vehicle or its camera object, so only this vehicle's are
        // active.
        if (camera->cameraSwitchView.size() < 3)
            camera->cameraSwitchView.resize(3);
        // Slot order matters: VehicleCamera's views follow these indices, and the names are not in
        // numerical order.
        camera->cameraSwitchView[0] = core::scene::find(gamePlay.engine(), "View2");
        camera->cameraSwitchView[1] = core::scene::find(gamePlay.engine(), "View3");
        camera->cameraSwitchView[2] = core::scene::find(gamePlay.engine(), "View1");
    }
    // Runs even without a camera. If index k yields no vehicle, null is passed as the controller.
    GamePlay::vehicleControl(gamePlay.engine(),
                             vehicle ? vehicle->getComponent<vehicle::VehicleControl>() : nullptr);
}

}  // namespace dd::gameplay
