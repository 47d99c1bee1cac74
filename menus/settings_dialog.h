#pragma once
// The settings dialog: master volume, steering by tilt or by keys and pad, tilt sensitivity
// and the camera view a level starts in. Each change is stored at once and put into effect.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class Engine;
}

namespace dd::menus {

/// The stored settings, with their defaults for a fresh install.
struct PlayerSettings {
    int volumePercent = 100;       ///< 0..100
    bool tiltSteering = true;      ///< false: keys and pad steer
    int sensitivityPercent = 100;  ///< 50..200
    int cameraView = 1;            ///< 1..3

    static PlayerSettings load(dd::Engine& engine);
    void store(dd::Engine& engine) const;
    /// Puts the volume and steering settings into effect.
    void apply(dd::Engine& engine) const;
};

class SettingsDialog : public dd::Behaviour {
  public:
    dd::ObjectRef volumeText;
    dd::ObjectRef steeringText;
    dd::ObjectRef sensitivityText;
    dd::ObjectRef cameraText;

    void onEnable() override;

    void VolumeDown();
    void VolumeUp();
    void NextSteering();
    void SensitivityDown();
    void SensitivityUp();
    void NextCameraView();
    /// Opens the dialog (its own object); a button outside it calls this.
    void Open();
    /// Closes the dialog (its own object).
    void Close();

  private:
    void change(void (*edit)(PlayerSettings&));
    void show(const PlayerSettings& s);
};

}  // namespace dd::menus
