#pragma once
// Writes the current scene's number (build index + 1) into the label on its own object.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::menus {

class SetCurrentLevelText : public dd::Behaviour {
  public:
    void start() override;
};

/// Holds a drop-down list for the editor; it has no behaviour of its own.
class EventGenerator : public dd::Behaviour {
  public:
    ::dd::ObjectRef dd;  ///< the drop-down list
    void SelectedCurrentValue() {}
};

}  // namespace dd::menus
