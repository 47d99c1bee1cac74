/*
 * Copies the source wheel's local x angle onto each listed tyre once a frame; without a source the
 * tyres keep their last pose.
 */
#include "vehicle/extra_tyre_rotation.h"

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::vehicle {

void ExtraTyreRotation::update() {
    dd::GameObject* source = RotaingTyre.get();
    if (source == nullptr) {
        return;
    }
    const float spin = source->transform().localEulerAngles().x;
    for (const auto& ref : extraTyre) {
        if (dd::GameObject* tyre = ref.get()) {
            // Sets the absolute angle, so any local y or z tilt on the tyre is overwritten with 0.
            tyre->transform().setLocalEulerAngles({spin, 0.0f, 0.0f});
        }
    }
}

static const dd::Register<ExtraTyreRotation> registerExtraTyreRotation(
    "ExtraTyreRotation", [](auto& t) {
        t.field("RotaingTyre", &ExtraTyreRotation::RotaingTyre);
        t.field("extraTyre", &ExtraTyreRotation::extraTyre);
    });

}  // namespace dd::vehicle
