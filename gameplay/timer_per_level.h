#pragma once
// The level timer: counts a career level's time budget down in game time, shows it as
// minutes and seconds, and ends the level with "Time'sUp" when it runs out. Idle in free mode.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class Text;
}

namespace dd::gameplay {

class TimerPerLevel : public dd::Behaviour {
  public:
    float TimerForMinutes = 0.0f;  ///< whole minutes left, as last shown
    float TimerForSeconds = 0.0f;  ///< whole seconds (0..59) left, as last shown
    float time = 0.0f;             ///< seconds left; the scene's value serves unknown levels
    dd::ComponentRef<dd::Text> TimerMinutesText;
    int LevelID = 0;

    void start() override;
    void update() override;
    /// Time is up: a career level ends with "Time'sUp"; free mode stays idle.
    void GameOver();
};

}  // namespace dd::gameplay
