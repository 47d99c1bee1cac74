#pragma once
// Keyboard and game-controller navigation of menu buttons. A scene's FocusNavigator keeps
// one button focused (drawn with a frame by the UI renderer): the arrow keys or the d-pad
// move the focus to the nearest button that way, Return or the pad's A button works it like
// a click, and Escape or the pad's B button clicks the back button of the screen.
//
// A dialog carries a FocusScope: while one is open, only the buttons under the topmost open
// scope can take the focus, and back means that dialog's back button.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/ui_layout.h"

namespace dd {

class Button;
class World;

/// Marks a dialog or panel whose buttons take the focus while it is open.
class FocusScope : public Component {
  public:
    std::string back;   ///< name of the button Escape / B clicks in this scope; "" for none
    std::string first;  ///< name of the button focused when the scope opens; "" for the first
};

class FocusNavigator : public Behaviour {
  public:
    std::string back;   ///< the screen's back button when no scope is open; "" for none
    std::string first;  ///< button focused when the screen opens; "" for the first one
    ObjectRef focused;  ///< the focused button's object

    void update() override;

    /// Moves the focus to the active button with this name (scripts, tests).
    void Focus(const std::string& name);
    /// The buttons that can take the focus now, in draw order.
    std::vector<Button*> candidates() const;

  private:
    const FocusScope* openScope() const;
    void move(glm::vec2 direction);
    void clickNamed(const std::string& name);
    ComponentRef<FocusScope> lastScope_;
};

namespace ui {

/// The focused button of the scene's navigator, if it is visible now; nullptr otherwise.
GameObject* focusedButton(World& world);

/// The button among `options` that a move from `from` in `direction` (screen axes, y down)
/// reaches: the nearest one ahead, the sideways gap between the two counting double; -1 for
/// none.
int nextInDirection(const Rect& from, const std::vector<Rect>& options, glm::vec2 direction);

}  // namespace ui
}  // namespace dd
