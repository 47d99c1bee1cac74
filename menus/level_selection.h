#pragma once
// The career's level choice: ten buttons "1" to "10", unlocked up to the highest unlocked
// level, whose first child is the lock overlay. The highest unlocked level is preselected;
// Select starts the gameplay scene after a short loading pause.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class LevelSelection : public dd::Behaviour {
  public:
    dd::ObjectRef unlockedImage;  ///< the message shown when a locked level is tapped
    dd::ObjectRef loadingImage;

    void start() override;

    /// Unlocks the buttons up to "UnlockedLevel" (1 on a fresh install) and preselects it.
    void SetDefaultLevel();
    /// A level button tapped (the button itself is the argument).
    void SelectLevel(dd::GameObject* button);
    void okBtnClicked();
    void OnBack();
    void OnSelect();
    dd::Routine loading_Delay();
};

}  // namespace dd::menus
