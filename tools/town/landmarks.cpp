// The landmarks the objectives name: each a shape and colour of its own behind its bay, with
// a sign bearing its name where a driver on the road sees it.
#include "tools/town/town.h"

namespace town {

Json building(const std::string& name, glm::vec3 base, glm::vec3 size, glm::vec3 front,
              const std::string& wall, const std::string& roof, int floors);

namespace {

// Places in a bay's frame: x across (into the lot), z along the road, y above the lot.
struct Frame {
    BayFrame f;
    float kerb;
    glm::vec3 at(float x, float z, float y = 0.0f) const {
        return f.centre + f.into * x + f.along * z + glm::vec3(0, y, 0);
    }
};

Json upright(const std::string& name, glm::vec3 at, glm::vec3 cylinderSize, const std::string& color) {
    // Cylinders lie along x; a quarter turn about z stands them up.
    Json o = object(name, at);
    o["rotation"] = Json::array({0, 0, 90});
    components(o).push_back(mesh("cylinder", cylinderSize, color));
    return o;
}

Json sign(const Frame& fr, const std::string& landmark) {
    // A pylon behind the spots along the lot's front, a little before the bay, its board
    // square to the road.
    Json s = object("Sign", fr.at(4.8f, -22.0f), fr.f.yaw);
    Json pole = object("Pole", {0, 2.5f, 0});
    components(pole).push_back(mesh("box", {0.25f, 5.0f, 0.25f}, "#50545a"));
    components(pole).push_back(boxCollider({0.25f, 5.0f, 0.25f}));
    add(s, std::move(pole));
    // Box faces take a picture once a metre, so the board is a unit box stretched to size;
    // its -z face, with the name, turned to the road.
    Json face = object("Board", {-0.1f, 5.6f, 0}, 90.0f);
    face["scale"] = Json::array({6.0, 1.6, 1.0});
    Json m = mesh("box", {1.0f, 1.0f, 0.2f}, "#ffffff");
    m["texture"] = signSprite(landmark);
    components(face).push_back(std::move(m));
    add(s, std::move(face));
    return s;
}

void petrolStation(Json& o, const Frame& fr, const std::string& main, const std::string& trim) {
    // A canopy over the bay on two pillars behind it, pumps beside the bay, a shop behind.
    add(o, shownBox("Canopy", fr.at(1.0f, 0, 6.2f), {9.0f, 0.7f, 18.0f}, main));
    add(o, shownBox("CanopyTrim", fr.at(1.0f, 0, 5.75f), {9.1f, 0.2f, 18.1f}, trim, 0.0f, true));
    for (float z : {-7.0f, 7.0f})
        add(o, solidBox("Pillar" + std::to_string((int)z), fr.at(4.6f, z, 3.0f), {0.5f, 6.0f, 0.5f}, "#d8d8d8"));
    for (float z : {-3.0f, 3.0f})
        add(o, solidBox("Pump" + std::to_string((int)z), fr.at(4.4f, z, 0.9f), {0.7f, 1.8f, 1.1f}, main));
    o["children"].push_back(building("Shop", fr.at(16.0f, 0, 0), {16.0f, 4.0f, 10.0f}, -fr.f.into, "#efefe8",
                                     main, 1));
}

}  // namespace

void addLandmark(Json& parent, const Plan& plan, const Lot& lot) {
    const Frame fr{bayFrame(plan, plan.bays.at(lot.bay)), plan.kerb};
    const glm::vec3 front = -fr.f.into;
    Json o = object(lot.landmark);
    const std::string& k = lot.landmark;
    if (k == "Depot") {
        o["children"].push_back(building("Warehouse", fr.at(30.0f, 0), {44.0f, 9.0f, 26.0f}, front, "#d9822b",
                                         "#5a5f66", 2));
        for (float z : {-12.0f, 0.0f, 12.0f})
            add(o, shownBox("Door" + std::to_string((int)z), fr.at(16.95f, z, 2.6f), {0.1f, 5.2f, 7.0f}, "#707780"));
    } else if (k == "TyreShop") {
        o["children"].push_back(building("Workshop", fr.at(20.0f, 0), {28.0f, 6.0f, 16.0f}, front, "#2e2e30",
                                         "#f2c230", 1));
        for (int i = 0; i < 4; ++i) {
            Json tyre = object("Tyre" + std::to_string(i), fr.at(5.0f, -6.0f, 0.2f + 0.42f * i));
            tyre["rotation"] = Json::array({0, 0, 90});
            components(tyre).push_back(mesh("wheel", {0.55f, 0.4f, 0}, "#161616"));
            add(o, std::move(tyre));
        }
    } else if (k == "Office") {
        o["children"].push_back(building("Tower", fr.at(24.0f, 0), {26.0f, 30.0f, 22.0f}, front, "#7d98ad",
                                         "#3c4650", 9));
        add(o, ground("Plaza", fr.at(8.0f, 0, 0.035f), {10.0f, 24.0f}, "#c9c4b8"));
    } else if (k == "ShowRoom") {
        o["children"].push_back(building("Hall", fr.at(20.0f, 0), {34.0f, 7.5f, 18.0f}, front, "#e8eef2",
                                         "#b21f24", 1));
        add(o, shownBox("Glass", fr.at(10.95f, 0, 3.4f), {0.1f, 5.6f, 30.0f}, "#8fc3e0"));
        const char* cars[] = {"#c62828", "#1565c0", "#f9a825"};
        for (int i = 0; i < 3; ++i)
            add(o, solidBox("DisplayCar" + std::to_string(i), fr.at(6.5f, 12.0f + 5.0f * i, 0.7f),
                            {1.8f, 1.3f, 4.2f}, cars[i]));
    } else if (k == "PetrolPump") {
        petrolStation(o, fr, "#d32f2f", "#ffffff");
    } else if (k == "RefuelStation") {
        petrolStation(o, fr, "#2e7d32", "#ffd600");
        add(o, upright("Tank", fr.at(8.0f, 14.0f, 2.5f), {1.6f, 5.0f, 0}, "#e0e0e0"));
    } else if (k == "DumpingSpot") {
        for (int i = 0; i < 3; ++i) {
            Json heap = object("Heap" + std::to_string(i), fr.at(16.0f + 9.0f * i, -8.0f + 8.0f * i), fr.f.yaw + 40.0f * i);
            components(heap).push_back(mesh("ramp", {9.0f, 3.0f + i, 10.0f}, "#7a5a3a"));
            add(o, std::move(heap));
        }
        add(o, solidBox("WallBack", fr.at(6.0f, 0, 0.6f), {0.6f, 1.2f, 16.0f}, "#9e9e9e"));
    } else if (k == "Yard") {
        for (int i = 0; i < 3; ++i)
            add(o, upright("Silo" + std::to_string(i), fr.at(22.0f, -10.0f + 10.0f * i, 7.0f), {3.0f, 14.0f, 0},
                           "#bdbdbd"));
        Json heap = object("Heap", fr.at(14.0f, 18.0f), fr.f.yaw);
        components(heap).push_back(mesh("ramp", {10.0f, 4.0f, 12.0f}, "#a08a6a"));
        add(o, std::move(heap));
    } else {
        // The parking lots: painted stalls across the lot and a booth.
        for (int i = 0; i < 6; ++i)
            add(o, ground("Stall" + std::to_string(i), fr.at(16.0f, -20.0f + 8.0f * i, 0.04f), {10.0f, 0.18f}, "#e6e2d2"));
        o["children"].push_back(building("Booth", fr.at(30.0f, 0), {4.0f, 3.0f, 4.0f}, front, "#1f4e8c", "#e0e0e0", 1));
    }
    add(o, sign(fr, k));
    add(parent, std::move(o));
}

}  // namespace town
