/*
 * Polls the chase camera each frame and copies the name of its current view into the label on the
 * same object.
 */
#include "gameplay/view_name.h"

#include "gameplay/vehicle_link.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

void ViewName::update() {
    const vehicle::VehicleCamera* camera = mainCamera(engine());
    auto* label = gameObject().getComponent<dd::Text>();
    // A negative Switch has to stop here, since the cast below would turn -1 into a huge index.
    if (!camera || !label || camera->Switch < 0)
        return;
    const auto view = static_cast<std::size_t>(camera->Switch);
    // A view without a name keeps the previous text: with three names, view 3 changes nothing.
    if (view < names.size())
        label->text = names[view];
}

static const dd::Register<ViewName> registerViewName("ViewName", [](auto& t) {
    t.field("names", &ViewName::names);
});

}  // namespace dd::gameplay
