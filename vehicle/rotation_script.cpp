/*
 * Multiplies the one-degree step on the right of the local rotation, so a tilted object turns
 * about its own axis, not its parent's.
 */
#include "vehicle/rotation_script.h"

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::vehicle {

void RotationScript::update() {
    dd::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * dd::math::angleAxis(1.0f, {0.0f, 1.0f, 0.0f}));
}

static const dd::Register<RotationScript> registerRotationScript("RotationScript", [](auto&) {});

}  // namespace dd::vehicle
