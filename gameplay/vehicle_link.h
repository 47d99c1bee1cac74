#pragma once
// What the gameplay components use of the vehicle controller (VehicleControl) and of the chase
// camera (VehicleCamera). Both belong to the vehicle module and are reached by their registered
// names, so a scene without them (or a build without them) plays on with nothing to drive.
#include <optional>
#include <vector>

#include "platform/handle.h"

namespace dd {
class Component;
class GameObject;
}  // namespace dd
class GamePlay;

namespace vehicle {

/// The VehicleControl on a vehicle object, or nullptr.
dd::Component* controlOf(const dd::GameObject* vehicle);
/// The controller's `speed` in km/h; 0 without a controller.
float speedOf(const dd::Component* control);
void shiftUp(dd::Component* control);
void shiftDown(dd::Component* control);

/// The VehicleCamera on the active object tagged "MainCamera" or its nearest ancestor.
dd::Component* mainCamera();
/// The camera's view index `Switch` (0 outside, 1 dashboard, 2 and 3 fixed views).
std::optional<int> viewOf(const dd::Component* camera);
void setView(dd::Component* camera, int view);

/// Points the main camera and the shared controller reference at vehicle index `k` of
/// `gamePlay.vehicles` (already active with its camera object): gamePlay.vehicleCamera becomes
/// the main camera, which follows the vehicle with its view points "View2", "View3" and "View1"
/// as switch views 0..2, and GamePlay::vehicleControl becomes the vehicle's controller.
void takeControl(GamePlay& gamePlay, int k);

}  // namespace vehicle
