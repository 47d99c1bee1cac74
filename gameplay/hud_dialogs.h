#pragma once
// The HUD's two dialogs: the objective shown as a level starts, and the hint that explains a
// refused control or the tutorial's next step. A hint closes on its OK button or on any touch
// of the screen after the one that opened it.
#include <string>

#include "platform/object/handle.h"

namespace dd {
class Behaviour;
}

namespace dd::gameplay {

/// The objective of career level `levelID` (1 … 10); nullptr for any other number.
const char* objectiveText(int levelID);

class HudDialogs {
  public:
    /// `owner` is the HUD component (its engine's clock and pointer); the dialogs are its
    /// scene fields: the hint's first child holds its text, the second the keys of a tutorial
    /// step; the first child of the objective's first child holds the objective text.
    HudDialogs(const dd::Behaviour& owner, const dd::ObjectRef& hintDialog,
               const dd::ObjectRef& objectiveDialog);

    /// The objective of a career level; a number outside 1 … 10 leaves the authored text.
    void showObjective(int levelID);
    /// The free-mode objective.
    void showFreeModeObjective();
    /// Opens the hint with this text and no keys line.
    void showHint(const std::string& text);
    /// The keys line under the hint's text.
    void setHintKeys(const std::string& keys);
    /// A refused control's hint: shown unless the navigation arrow is active.
    void refuse(const std::string& text);
    /// A pointer went down in this frame's poll, other than the press that opened the hint
    /// (the window presses a button and records its pointer in the same poll).
    bool touchedSinceHint() const;
    void closeHint();
    /// The OK buttons: each closes the dialog it sits in, found from the active "OK".
    void objectiveOk();
    void hintOk();

  private:
    const dd::Behaviour& owner_;
    const dd::ObjectRef& hintDialog_;
    const dd::ObjectRef& objectiveDialog_;
    long long hintFrame_ = -1;  // the frame in which the hint last opened
};

}  // namespace dd::gameplay
