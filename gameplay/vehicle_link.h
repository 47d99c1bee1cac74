#pragma once
// How the gameplay components reach the vehicle in play: its controller (VehicleControl) and
// the chase camera (VehicleCamera) on the active camera object.
namespace dd::vehicle {
class VehicleCamera;
}

namespace dd::gameplay {

class GamePlay;

}  // namespace dd::gameplay

namespace dd {
class Engine;
}

namespace dd::gameplay {

/// The VehicleCamera on the engine's active object tagged "MainCamera" or its nearest ancestor.
vehicle::VehicleCamera* mainCamera(dd::Engine& engine);

/// Points the main camera and the shared controller reference at vehicle index `k` of
/// `gamePlay.vehicles` (already active with its camera object): gamePlay.vehicleCamera becomes
/// the main camera, which follows the vehicle with its view points "View2", "View3" and "View1"
/// as switch views 0..2, and GamePlay::vehicleControl becomes the vehicle's controller.
void takeControl(GamePlay& gamePlay, int k);

}  // namespace dd::gameplay
