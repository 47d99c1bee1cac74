#include "tools/town/facades.h"

#include <algorithm>
#include <cmath>

namespace town {

namespace {

template <std::size_t N>
const char* pickFrom(Dice& dice, const char* const (&list)[N]) {
    return list[dice.pick(static_cast<int>(N))];
}

const char* const kGlass[] = {"#3b5670", "#2f4a5e", "#4a6478", "#355a6b", "#45556a"};
const char* const kTrim[] = {"#e8e4da", "#f2efe6", "#5a4a3e", "#d9d4c7", "#3e4448"};
const char* const kAccent[] = {"#b03a2e", "#2e6fa8", "#2f8a4e", "#d9a21b", "#7a3d8c", "#c4572a"};
const char* const kDoor[] = {"#4a3424", "#2f3d4f", "#6b2a24", "#2e4a34"};

// A flat pane on a wall: a plane turned upright to face along the wall's outward normal.
// `yaw` turns the local +z (the street face) to the wall's face; `out` is the distance of the
// wall from the building's middle plus a few millimetres so the pane does not fight it.
Json pane(const std::string& name, float yaw, float along, float y, float out, glm::vec2 size,
          const std::string& colour) {
    const float r = glm::radians(yaw);
    const glm::vec3 normal{std::sin(r), 0.0f, std::cos(r)};
    const glm::vec3 tangent{normal.z, 0.0f, -normal.x};
    Json p = object(name, normal * out + tangent * along + glm::vec3(0, y, 0));
    p["rotation"] = Json::array({90, mm(yaw), 0});  // the plane's +y turned to +z, then yawed
    components(p).push_back(mesh("plane", {size.x, 0.0f, size.y}, colour));
    return p;
}

// Windows along one wall of `length` on floor `f`: a pane each where `single`, else one band
// of glass (the back and most ends, seen less: two triangles a floor).
void addWindows(Json& b, const std::string& face, float yaw, float length, float out, int f,
                float floorHeight, const Facade& look, bool single, float keepClear) {
    const float h = floorHeight * look.windowHeight;
    const float y = f * floorHeight + floorHeight * 0.55f;
    const std::string n = face + std::to_string(f + 1);
    if (!single) {
        add(b, pane("Windows" + n, yaw, 0.0f, y, out + 0.03f, {length - 2.0f, h}, look.glass));
        return;
    }
    const int count = std::max(1, static_cast<int>((length - 1.5f) / look.windowSpacing));
    const float first = -(count - 1) * look.windowSpacing * 0.5f;
    for (int k = 0; k < count; ++k) {
        const float x = first + k * look.windowSpacing;
        if (std::abs(x) < keepClear)
            continue;  // the door is there
        add(b, pane("Window" + n + "_" + std::to_string(k), yaw, x, y, out + 0.03f,
                    {look.windowWidth, h}, look.glass));
    }
}

}  // namespace

Facade facadeFor(const std::string& name, int floors) {
    Dice dice = Dice::named(name);
    Facade f;
    const int roof = dice.pick(10);
    // Tall blocks keep flat roofs; low ones are often pitched.
    if (floors <= 3 && roof < 4)
        f.roof = roof < 2 ? Facade::Roof::Gabled : Facade::Roof::Hipped;
    f.shopFront = floors >= 2 && dice.pick(10) < 4;
    f.windowWidth = dice.between(1.1f, 1.8f);
    f.windowSpacing = f.windowWidth + dice.between(1.2f, 2.2f);
    f.windowHeight = dice.between(0.38f, 0.55f);
    f.glass = pickFrom(dice, kGlass);
    f.trim = pickFrom(dice, kTrim);
    f.accent = pickFrom(dice, kAccent);
    f.rooftopBox = f.roof == Facade::Roof::Flat && dice.pick(3) == 0;
    return f;
}

void addFacade(Json& b, glm::vec3 size, int floors, const std::string& roof, const Facade& look) {
    const float floorHeight = size.y / static_cast<float>(floors);
    const float front = size.z * 0.5f, side = size.x * 0.5f;
    Dice dice = Dice::named(b.value("name", "") + "/door");
    // The ground floor: a shop's glazing under an awning and a sign band, or a door under a
    // small canopy between windows.
    const float doorClear = look.shopFront ? side : 1.9f;
    if (look.shopFront) {
        add(b, pane("ShopWindow", 0.0f, 0.0f, 1.35f, front + 0.03f, {size.x - 3.0f, 2.1f},
                    look.glass));
        add(b,
            pane("ShopDoor", 0.0f, size.x * 0.25f, 1.15f, front + 0.045f, {1.4f, 2.3f}, "#2a3440"));
        Json awning =
            shownBox("Awning", {0, 2.75f, front + 0.75f}, {size.x - 2.0f, 0.1f, 1.5f}, look.accent);
        awning["rotation"] = Json::array({16, 0, 0});  // sloping down toward the street
        add(b, std::move(awning));
        add(b, pane("SignBand", 0.0f, 0.0f, std::min(3.35f, floorHeight * 1.05f), front + 0.03f,
                    {size.x - 1.0f, 0.55f}, look.accent));
    } else {
        add(b,
            shownBox("Door", {0, 1.15f, front + 0.05f}, {1.6f, 2.3f, 0.1f}, kDoor[dice.pick(4)]));
        add(b, shownBox("DoorCanopy", {0, 2.5f, front + 0.45f}, {2.4f, 0.12f, 0.9f}, look.trim));
    }
    for (int f = 0; f < floors; ++f) {
        if (f > 0 || !look.shopFront)
            addWindows(b, "F", 0.0f, size.x, front, f, floorHeight, look, true,
                       f == 0 ? doorClear : 0.0f);
        addWindows(b, "B", 180.0f, size.x, front, f, floorHeight, look, false, 0.0f);
        addWindows(b, "L", -90.0f, size.z, side, f, floorHeight, look, size.z >= 14.0f, 0.0f);
        addWindows(b, "R", 90.0f, size.z, side, f, floorHeight, look, false, 0.0f);
    }
    // Roof.
    switch (look.roof) {
        case Facade::Roof::Flat: {
            add(b, shownBox("Roof", {0, size.y + 0.15f, 0}, {size.x + 0.6f, 0.3f, size.z + 0.6f},
                            roof));
            add(b, shownBox("Cornice", {0, size.y - 0.25f, front + 0.12f},
                            {size.x + 0.3f, 0.35f, 0.24f}, look.trim));
            if (look.rooftopBox) {
                const glm::vec3 box{std::min(6.0f, size.x * 0.3f), 2.0f,
                                    std::min(5.0f, size.z * 0.35f)};
                add(b, shownBox("PlantRoom",
                                {dice.between(-0.25f, 0.25f) * size.x, size.y + 0.3f + box.y * 0.5f,
                                 -size.z * 0.15f},
                                box, "#8a8c8e"));
            }
            break;
        }
        case Facade::Roof::Gabled:
        case Facade::Roof::Hipped: {
            // The ridge runs along the street; a hipped roof slopes at the ends too.
            const float rise = std::min(size.z * 0.35f, 5.0f);
            Json r = object("Roof", {0, size.y + rise * 0.5f, 0});
            Json shape = mesh("taperedBox", {size.x + 0.6f, rise, size.z + 0.8f}, roof);
            const bool hipped = look.roof == Facade::Roof::Hipped;
            shape["topScale"] = Json::array({hipped ? 0.55 : 1.0, 0.03});
            components(r).push_back(std::move(shape));
            add(b, std::move(r));
            add(b, shownBox("Eaves", {0, size.y - 0.1f, 0}, {size.x + 0.4f, 0.2f, size.z + 0.4f},
                            look.trim));
            break;
        }
    }
}

}  // namespace town
