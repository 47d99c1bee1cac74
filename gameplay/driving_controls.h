#pragma once
// The HUD's driving controls: accelerator ("Race"), brake, clutch, the seven gear buttons (and
// the sequential gear up / down of the keys and the pad) and the camera button. They are the
// writers of the driver's input (core/driver_input.h). The gearbox is manual: a gear is chosen
// with the clutch down, choosing it lets the clutch up, and the accelerator refuses to work
// with the clutch down or in neutral; a refused control explains itself with a hint.
#include <string>
#include <vector>

#include "platform/object/handle.h"

namespace dd {
class AudioSource;
class Behaviour;
class GameObject;
}  // namespace dd
namespace dd::core {
struct DriverInput;
}

namespace dd::gameplay {

class HudDialogs;

class DrivingControls {
  public:
    /// The HUD's scene fields the controls work on.
    struct Parts {
        bool& clutch;                                      ///< clutch pressed
        const std::vector<dd::ObjectRef>& mirrors;         ///< back-view mirror per vehicle
        const std::vector<dd::ObjectRef>& reverseCameras;  ///< reverse camera per vehicle
        const dd::ComponentRef<dd::AudioSource>& audioSource;
        const std::string& brakeSound;  ///< clip resource path
    };
    /// `owner` is the HUD (its engine's objects and vehicle); writes `input`; refusals go to
    /// `dialogs` as hints.
    DrivingControls(const dd::Behaviour& owner, core::DriverInput& input, HudDialogs& dialogs,
                    Parts parts)
        : owner_(owner), input_(input), dialogs_(dialogs), parts_(parts) {}

    /// Accelerator down: race 1 in a forward gear, -1 in reverse; refused with the clutch
    /// down or in neutral (race unchanged).
    void racePressed();
    void raceReleased();
    /// Brake down: brake on, and the brake sound once (overlapping earlier plays).
    void brakePressed();
    void brakeReleased();
    /// Toggles the clutch and its image; true when it is now down.
    bool clickClutch();
    /// Gear button `button` (named "1" … "6", "7" reverse): with the clutch down, takes its
    /// gear, asks the vehicle in play to shift, lights its image, fits the mirror and reverse
    /// camera to it and lets the clutch up. True when a gear was taken.
    bool chooseGear(dd::GameObject* button);
    /// The next gear up (+1: neutral and reverse to 1, up to 6) or down (-1: down to 1, then
    /// reverse) through its gear button, the clutch rule included. True when a gear was taken.
    bool stepGear(int direction);
    /// Camera button: a request the chase camera takes on its next frame.
    void camera();

  private:
    const dd::Behaviour& owner_;
    core::DriverInput& input_;
    HudDialogs& dialogs_;
    Parts parts_;
};

}  // namespace dd::gameplay
