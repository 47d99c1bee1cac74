#pragma once
// Generic button actions any scene can bind: load a scene by build index, quit, close or
// toggle a dialog, record a rating. Each writes its tagged line to the log first.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class UIButtonHelper : public dd::Behaviour {
  public:
    /// The level-complete dialog that Rate_Us shows again (bound in the scene; the by-name
    /// operation takes only the rating dialog).
    dd::ObjectRef gameOverDialogue;

    void Load_Level(int load_level);
    /// Steps the game manager's level number (10 wraps to 1), then loads `load_level`.
    void LoadNext_Level(int load_level);
    void Restart_Level(dd::GameObject* next);
    void Rate_Us(dd::GameObject* Rate_us_dialogue, dd::GameObject* GameOver_Dilogue);
    /// Rate_Us as a button calls it: the rating dialog as argument, `gameOverDialogue` shown.
    void Rate_UsFromButton(dd::GameObject* Rate_us_dialogue);
    void RateUs();
    void More_Apps();
    void Exit_Yes();
    void Exit_No(dd::GameObject* Exit_Dilougue);
    /// Flips the object's own active flag (its parent may still hide it).
    void Toggle_Object_ActiveState(dd::GameObject* go);
    void SetActive_True(dd::GameObject* obj);
    void SetActive_False(dd::GameObject* obj);
    void feedBack() {}
};

}  // namespace dd::menus
