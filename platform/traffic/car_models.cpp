/*
 * Builds a traffic vehicle out of primitive shapes under a given parent: a kinematic root with a
 * solid box, a slightly larger trigger child, and the visible parts and wheels. The kind selects
 * the palette, mass, wheel radius and body layout, while its spec supplies width, height and
 * length. Parts are placed in the root's space with the road at y = 0 and the front towards +z.
 * The returned model keeps pointers to the root and the wheel transforms.
 */
#include "platform/traffic/car_models.h"

#include <string>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_components.h"

namespace dd::traffic {
namespace {

GameObject& part(World& world, Transform& parent, const std::string& name, glm::vec3 at) {
    GameObject& o = world.createObject(name);
    o.transform().setParent(&parent, false);
    // Set after parenting, so the position is an offset from the parent.
    o.transform().setLocalPosition(at);
    return o;
}

void mesh(GameObject& o, const char* shape, glm::vec3 size, Color color, bool unlit = false) {
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.size = size;
    r.color = color;
    r.unlit = unlit;
}

// Text that doesn't parse as a colour gives white rather than an error.
Color hex(const char* s) {
    return Color::fromHex(s).value_or(Color::white());
}

}  // namespace

CarModel buildCarModel(World& world, Transform& parent, VehicleKind kind, int index,
                       int colourPick) {
    static const char* const carColours[] = {"#c0392b", "#2e6fba", "#e8e8e4", "#9aa3ab",
                                             "#2f8a4e", "#e3b52c", "#26282b"};
    static const char* const vanColours[] = {"#f2f2ef", "#3a5fa0", "#8c949c", "#c94f2a"};
    static const char* const busColours[] = {"#e89a1c", "#2f7d5b", "#b8322e"};
    const KindSpec& spec = specOf(kind);
    const char* const* palette = kind == VehicleKind::Car   ? carColours
                                 : kind == VehicleKind::Van ? vanColours
                                                            : busColours;
    // These sizes must match the lengths of the three arrays above, since the pick is wrapped by
    // them and nothing else bounds the index.
    const int paletteSize = kind == VehicleKind::Car ? 7 : kind == VehicleKind::Van ? 4 : 3;
    // The second modulo brings negative picks into range: for a car, -1 % 7 is -1, plus 7 is 6,
    // the last colour; a pick of 9 gives 2.
    const Color paint = hex(palette[((colourPick % paletteSize) + paletteSize) % paletteSize]);
    const Color glass = hex("#1d2733"), tyre = hex("#1c1c1c"), lamp = hex("#fff4cc");
    const float w = spec.width, h = spec.height, l = spec.length;

    CarModel m;
    // Indexed by the enum's value, so the order here must follow VehicleKind. A van with index 3
    // is named "Van3".
    static const char* const kindNames[] = {"Car", "Van", "Bus"};
    GameObject& root =
        part(world, parent, std::string(kindNames[static_cast<int>(kind)]) + std::to_string(index),
             {0, 0, 0});
    root.setTag("TrafficCar");
    m.root = &root;
    auto& body = root.addComponent<Rigidbody>();
    body.isKinematic = true;
    body.mass = kind == VehicleKind::Bus ? 11000.0f : kind == VehicleKind::Van ? 2500.0f : 1300.0f;
    // The solid box stands clear of the road so it touches vehicles, not the ground.
    const float clearance = 0.3f;
    auto& solid = root.addComponent<BoxCollider>();
    solid.size = {w, h - clearance, l};
    // Centring on the remaining height keeps the top at h: with h = 1.5 the box is 1.2 high,
    // centred at 0.9, and spans 0.3 to 1.5.
    solid.center = {0.0f, clearance + (h - clearance) * 0.5f, 0.0f};
    GameObject& trigger = part(world, root.transform(), "Trigger", {0, 0, 0});
    trigger.setTag("TrafficCar");
    auto& zone = trigger.addComponent<BoxCollider>();
    zone.isTrigger = true;
    // Adds 0.1 to each full dimension, so the trigger reaches 0.05 beyond the solid box on every
    // side and overlaps others slightly before the solid box touches them.
    zone.size = solid.size + glm::vec3(0.1f);
    zone.center = solid.center;

    m.wheelRadius = kind == VehicleKind::Bus ? 0.5f : kind == VehicleKind::Van ? 0.36f : 0.33f;
    const float r = m.wheelRadius;
    if (kind == VehicleKind::Car) {
        // Heights of the visible parts are fixed numbers; spec.height shapes only the colliders,
        // so a change there needs matching changes here. The body spans 0.3 to 1.0 and the cabin
        // starts at 1.0.
        mesh(part(world, root.transform(), "Body", {0, 0.3f + 0.35f, 0}), "box", {w, 0.7f, l},
             paint);
        mesh(part(world, root.transform(), "Cabin", {0, 1.0f + 0.25f, -0.15f * l}), "box",
             {w - 0.2f, 0.5f, 0.5f * l}, glass);
        mesh(part(world, root.transform(), "Roof", {0, 1.45f, -0.15f * l}), "box",
             {w - 0.24f, 0.08f, 0.46f * l}, paint);
    } else if (kind == VehicleKind::Van) {
        // The body covers -0.5 l to 0.4 l and the bonnet 0.4 l to 0.5 l, so together they fill the
        // length without overlap.
        mesh(part(world, root.transform(), "Body", {0, 0.3f + 0.95f, -0.05f * l}), "box",
             {w, 1.9f, 0.9f * l}, paint);
        mesh(part(world, root.transform(), "Bonnet", {0, 0.3f + 0.45f, 0.45f * l}), "box",
             {w, 0.9f, 0.1f * l}, paint);
        mesh(part(world, root.transform(), "Windscreen", {0, 1.6f, 0.4f * l}), "box",
             {w - 0.1f, 0.6f, 0.02f}, glass);
    } else {
        mesh(part(world, root.transform(), "Body", {0, 0.3f + 1.35f, 0}), "box", {w, 2.7f, l},
             paint);
        // Being 0.02 wider than the body puts the glass 0.01 outside each side, where it stays
        // visible; the body shows for 0.6 at either end.
        mesh(part(world, root.transform(), "Windows", {0, 2.2f, 0}), "box",
             {w + 0.02f, 0.8f, l - 1.2f}, glass);
        mesh(part(world, root.transform(), "Windscreen", {0, 1.9f, 0.5f * l}), "box",
             {w - 0.2f, 1.3f, 0.04f}, glass);
    }
    // With a depth of 0.02, the offset of 0.01 sets the back of each lamp flush with the front
    // face.
    for (float side : {-1.0f, 1.0f})
        mesh(part(world, root.transform(), side < 0 ? "HeadlightL" : "HeadlightR",
                  {side * (w * 0.5f - 0.3f), 0.75f, 0.5f * l + 0.01f}),
             "box", {0.3f, 0.15f, 0.02f}, lamp, true);
    const float axle = kind == VehicleKind::Bus ? 0.36f * l : 0.32f * l;
    const char* const wheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    int n = 0;
    // Front before rear and left before right matches wheelNames, and m.wheels gets the same
    // order. A centre height of r rests each wheel on the road.
    for (float z : {axle, -axle}) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject& wheel =
                part(world, root.transform(), wheelNames[n++], {side * (w * 0.5f - 0.12f), r, z});
            mesh(wheel, "wheel", {r, 0.25f, 0.0f}, tyre);
            m.wheels.push_back(&wheel.transform());
        }
    }
    return m;
}

}  // namespace dd::traffic
