/*
 * Shows the player a scene number counted from 1, so the scene at build index 0 reads "1". The
 * label is written once, in start, and both components are registered by name for scene data.
 */
#include "menus/set_current_level_text.h"

#include <string>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"

namespace dd::menus {

void SetCurrentLevelText::start() {
    // An object without a Text is left as it is.
    if (auto* label = gameObject().getComponent<dd::Text>())
        label->text = std::to_string(engine().scenes().activeIndex() + 1);
}

static const dd::Register<SetCurrentLevelText> registerSetCurrentLevelText("SetCurrentLevelText",
                                                                           [](auto&) {});

static const dd::Register<EventGenerator> registerEventGenerator("EventGenerator", [](auto& t) {
    t.field("dd", &EventGenerator::dd);
    t.op("SelectedCurrentValue", &EventGenerator::SelectedCurrentValue);
});

}  // namespace dd::menus
