#pragma once
// The driver's input: the one record through which the driver's hands reach the vehicle in
// play. Its fields are the HUD's statics under the names scenes and probes use
// (`UIManager.race`, `brake`, `gear`, `turn`, `cameraPressed`: references into this record).
//
// The route, each step written once:
//   hands     a HUD button tapped, its shortcut key, a pad button the window maps onto that
//             key, or the autopilot's hands pressing the button; tilt and the steering axis
//             go to the vehicle through the engine's input, not through this record
//   writers   the HUD's button handlers (UIManager's On... operations) hand each press to
//             gameplay/driving_controls.cpp: race and brake (accelerator, brake), gear (gear
//             buttons), cameraPressed (camera button); and gameplay/indicators.cpp: turn
//   reset     UIManager::start, as every gameplay scene starts (ResetStaticVariables)
//   readers   each takes the record as an argument, fetched once by its engine moment:
//             VehicleControl::step (race, brake, gear), VehicleControl::ShiftUp / ShiftDown
//             (gear), VehicleCamera::follow (takes cameraPressed), VehicleGUI::show (gear),
//             VehicleIndicator (turn), the autopilot's TruckDriver (gear, race)
//
// All of it lives on the main thread: the HUD writes between physics steps, the vehicle copies
// the record once per step and drives on that copy.
#include <string>

namespace dd::core {

struct DriverInput {
    float race = 0.0f;              ///< accelerator: 1 forward, -1 in reverse, 0 released
    bool brake = false;             ///< brake button held
    int gear = -1;                  ///< -1 neutral, 0 reverse, 1..6 forward
    std::string turn = "Straight";  ///< "Left", "Right" or "Straight" (indicators off)
    bool cameraPressed = false;     ///< camera button pressed, not yet taken by the camera

    /// Neutral: accelerator and brake released, neutral gear, indicators off, no camera request.
    void reset() { *this = DriverInput{}; }
    /// The camera's side of the record: true once per camera press, which it clears.
    bool takeCameraRequest() {
        const bool pressed = cameraPressed;
        cameraPressed = false;
        return pressed;
    }
};

/// The run's one record (kept in core/shared_flags.h). Only engine moments and by-name calls,
/// which have no record to hand, fetch it here; everything below them takes it as an argument.
DriverInput& driverInput();

}  // namespace dd::core
