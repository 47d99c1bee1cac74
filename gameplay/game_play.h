#pragma once
// The controller of a level in the gameplay scenes ("GamePlay" for the career, "FreeMode2" for
// free mode), on "_Manager" next to the HUD. It brings the chosen vehicle into play, shows its
// speed, walks the level's tasks and counts the lives.
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class Text;
}

namespace dd::vehicle {
class VehicleCamera;
class VehicleControl;
}  // namespace dd::vehicle

namespace dd::gameplay {

class GamePlay : public dd::Behaviour {
  public:
    /// The engine's controller of the vehicle in play, or nullptr; kept across scene loads
    /// until the next vehicle start overwrites it.
    static vehicle::VehicleControl* vehicleControl(dd::Engine& engine);
    /// Makes `control` (nullptr: none) the controller of the vehicle in play.
    static void vehicleControl(dd::Engine& engine, vehicle::VehicleControl* control);

    std::vector<dd::ObjectRef> vehicles;            ///< vehicle number k+1 is entry k
    dd::ComponentRef<vehicle::VehicleCamera> vehicleCamera;  ///< the chase camera in use
    dd::ComponentRef<dd::Text> vehicleSpeed;        ///< the "Speed" label
    dd::ObjectRef currentLevel;                     ///< the level layout in play (career)
    int currentTaskIndex = 0;  ///< index of the current task among currentLevel's children
    dd::ObjectRef truck2;      ///< companion object of vehicle 2, on whenever it starts
    int lifeCounter = 0;       ///< lives left in a career level

    void start() override;
    void update() override;

    /// Brings the stored vehicle into play (career "CarID", free mode "FreeModeCarID").
    void GetSelectedVehicle();
    /// Activates the layout of "LevelID" and its first task; stores the level's "CarID".
    void GetSelectedLevel();
    /// Moves past finished (deactivated) tasks, activating the next one.
    void EnableNextTask();
    /// Loads the result scene "GameOver".
    void CallGameOver();
    /// A collision charged by the vehicle: a life in career mode, a warning in free mode.
    void collisionOccured();
    /// Hides the collision warning `waitTime` seconds of game time later.
    dd::Routine waitAndSetActiveFalse(float waitTime);

  private:
    void bringIntoPlay(int k);
};

}  // namespace dd::gameplay
