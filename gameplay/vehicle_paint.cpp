/*
 * Colours truck body parts from a stored paint number. The number becomes a palette colour once,
 * and that colour is then written to the mesh of each listed part on each truck.
 */
#include "gameplay/vehicle_paint.h"

#include "core/paint_palette.h"
#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/render/scene_components.h"

namespace dd::gameplay {

void VehiclePaint::start() {
    Paint(core::scene::prefInt(engine(), core::PrefKeys::VehicleTexture));
}

void VehiclePaint::Paint(int choice) {
    const auto colour = core::PaintPalette::paint(choice);
    // A choice without a palette colour returns before any mesh is touched, so it does not undo a
    // colour applied earlier.
    if (!colour)
        return;
    for (const dd::ObjectRef& ref : vehicles) {
        dd::GameObject* truck = ref.get();
        if (!truck)
            continue;
        // Paths are searched from the truck's own transform. A missing part or one without a mesh
        // is skipped and the rest are still painted.
        for (const std::string& path : parts)
            if (dd::Transform* part = truck->transform().find(path))
                if (auto* mesh = part->gameObject().getComponent<dd::MeshRenderer>())
                    mesh->color = *colour;
    }
}

static const dd::Register<VehiclePaint> registerVehiclePaint("VehiclePaint", [](auto& t) {
    t.field("vehicles", &VehiclePaint::vehicles);
    t.field("parts", &VehiclePaint::parts);
    t.op("Paint", &VehiclePaint::Paint);
});

}  // namespace dd::gameplay
