/*
 * Switches a HUD rectangle between two placements according to the chase camera's current view.
 * The first update saves the authored placement, and each update then writes one of the two in
 * full.
 */
#include "gameplay/view_layout.h"

#include <algorithm>

#include "gameplay/vehicle_link.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/ui_components.h"
#include "vehicle/vehicle_camera.h"

namespace dd::gameplay {

void ViewLayout::update() {
    auto* r = gameObject().getComponent<dd::RectTransform>();
    if (!r)
        return;
    // Must run before the first write below, or the moved placement would be saved as the authored
    // one.
    if (!haveBase_) {
        baseAnchorMin_ = r->anchorMin;
        baseAnchorMax_ = r->anchorMax;
        basePivot_ = r->pivot;
        baseOffset_ = r->offset;
        baseSize_ = r->size;
        haveBase_ = true;
    }
    const vehicle::VehicleCamera* camera = mainCamera(engine());
    // Without a camera the element keeps its authored place. With views holding just 1, Switch 1
    // moves it and Switch 0 or 2 puts it back.
    const bool moved =
        camera && std::find(views.begin(), views.end(), camera->Switch) != views.end();
    r->anchorMin = moved ? anchor : baseAnchorMin_;
    r->anchorMax = moved ? anchor : baseAnchorMax_;
    r->pivot = moved ? pivot : basePivot_;
    r->offset = moved ? offset : baseOffset_;
    r->size = moved ? size : baseSize_;
}

static const dd::Register<ViewLayout> registerViewLayout("ViewLayout", [](auto& t) {
    t.field("views", &ViewLayout::views);
    t.field("anchor", &ViewLayout::anchor);
    t.field("pivot", &ViewLayout::pivot);
    t.field("offset", &ViewLayout::offset);
    t.field("size", &ViewLayout::size);
});

}  // namespace dd::gameplay
