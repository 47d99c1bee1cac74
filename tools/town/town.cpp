#include "tools/town/town.h"

#include <algorithm>
#include <array>

#include "tools/town/facades.h"

namespace town {

namespace {

constexpr const char* kAsphalt = "#3c3d41";
constexpr const char* kPaint = "#e6e2d2";
constexpr const char* kPavement = "#a4a39e";
constexpr const char* kGrass = "#5e8a47";
constexpr float kPaintY = 0.012f;

const char* lotColour(const std::string& kind) {
    if (kind == "concrete")
        return "#b3b0a8";
    if (kind == "asphalt")
        return "#55565b";
    if (kind == "gravel")
        return "#8f7f66";
    return "#6a9a4e";
}

// A span along one side of a block that regular buildings and trees leave free.
struct Span {
    float from, to;
};

// One side of a block's lot: the street edge from `a` to `b` (lot corners, counter-clockwise
// seen from above so that `into` points into the lot).
struct Side {
    glm::vec3 a, b, along, into;
    float length;
    std::vector<Span> reserved;
};

std::array<Side, 4> sidesOf(const Plan& plan, int c, int r) {
    const float inset = plan.halfRoad() + plan.sidewalk;
    const float x0 = c * plan.spacing + inset, x1 = (c + 1) * plan.spacing - inset;
    const float z0 = r * plan.spacing + inset, z1 = (r + 1) * plan.spacing - inset;
    auto side = [](glm::vec3 a, glm::vec3 b, glm::vec3 into) {
        Side s{a, b, glm::normalize(b - a), into, glm::distance(a, b), {}};
        return s;
    };
    return {side({x0, 0, z0}, {x1, 0, z0}, {0, 0, 1}),    // south street
            side({x1, 0, z0}, {x1, 0, z1}, {-1, 0, 0}),   // east street
            side({x1, 0, z1}, {x0, 0, z1}, {0, 0, -1}),   // north street
            side({x0, 0, z1}, {x0, 0, z0}, {1, 0, 0})};   // west street
}

bool isFree(const Side& s, float from, float to) {
    for (const Span& r : s.reserved)
        if (to > r.from && from < r.to)
            return false;
    return true;
}

// Reserves the part of a block side in front of each marked spot that lies in this block.
void reserveBays(const Plan& plan, std::array<Side, 4>& sides) {
    for (const auto& [name, bay] : plan.spots()) {
        const glm::vec3 c = plan.bayCentre(bay);
        for (Side& s : sides) {
            const glm::vec3 rel = c - s.a;
            const float along = glm::dot(rel, s.along);
            const float into = glm::dot(rel, s.into);
            if (along > 0 && along < s.length && into > -1.0f && into < 8.0f)
                s.reserved.push_back({along - 32.0f, along + 32.0f});
        }
    }
}

const char* kWalls[] = {"#c9b79c", "#b9604a", "#d8d2c0", "#8d9aa6", "#c7a46a", "#9b7a5e",
                        "#e0c8a8", "#7f8f78", "#b0a090", "#d6b08c"};
const char* kRoofs[] = {"#5b4636", "#4a4d52", "#6e3b2e", "#3f4a3c"};

}  // namespace

/// A building: body, and the look facadeFor gives its name (windows, door or shop front,
/// roof). `front` is the street side direction (unit, on the ground). Its body casts the
/// sun's shadow onto the lot it stands on.
Json building(const std::string& name, glm::vec3 base, glm::vec3 size, glm::vec3 front,
              const std::string& wall, const std::string& roof, int floors) {
    const float yaw = Plan::yawOf(front);
    // Local frame: +z toward the street, so size.x is the width along the street.
    // The collider sits on the building's own object (shallow objects are cheaper for the
    // physics to follow each step); the body's mesh is merged away.
    Json b = object(name, base, yaw);
    Json solid = boxCollider(size);
    solid["center"] = vec({0, size.y * 0.5f, 0});
    components(b).push_back(std::move(solid));
    add(b, castsShadow(shownBox("Body", {0, size.y * 0.5f, 0}, size, wall), base.y));
    addFacade(b, size, floors, roof, facadeFor(name, floors));
    return b;
}

// A tree; `solid` where a truck can reach it (in town), not in the fields beyond the fence.
// A rounded crown of its own shade on its trunk, and the crown's soft shadow.
Json tree(const std::string& name, glm::vec3 base, float scale, bool solid = true) {
    Json t = object(name, base);
    if (solid) {
        Json c = boxCollider({0.35f, 2.8f * scale, 0.35f});
        c["center"] = vec({0, 1.4f * scale, 0});
        components(t).push_back(std::move(c));
    }
    add(t, shownBox("Trunk", {0, 1.4f * scale, 0}, {0.35f, 2.8f * scale, 0.35f}, "#6b4a2e"));
    static const char* const kLeaves[] = {"#3f7a35", "#4a8a3a", "#366e33", "#557f36"};
    Dice look = Dice::named(name);
    const float wide = 3.4f * scale * look.between(0.9f, 1.1f);
    // Lower half widening, upper half narrowing: a rounded outline from every side for 24
    // triangles (a rounded box takes 44, and the town's trees are many).
    const std::string leaves = kLeaves[look.pick(4)];
    const float turn = look.between(0.0f, 90.0f);
    Json low = object("Crown", {0, 3.35f * scale, 0}, turn);
    Json widening = mesh("taperedBox", glm::vec3(wide * 0.6f, 1.3f * scale, wide * 0.6f), leaves);
    widening["topScale"] = Json::array({1.6667, 1.6667});
    components(low).push_back(std::move(widening));
    add(t, std::move(low));
    Json high = object("CrownTop", {0, 4.95f * scale, 0}, turn);
    Json narrowing = mesh("taperedBox", glm::vec3(wide, 1.9f * scale, wide), leaves);
    narrowing["topScale"] = Json::array({0.5, 0.5});
    components(high).push_back(std::move(narrowing));
    add(t, std::move(high));
    // A soft shadow of the crown, cast along the sun from the trunk's foot.
    components(t).push_back({{"type", "BlobShadow"},
                             {"size", Json::array({mm(wide * 0.9f), mm(wide * 0.9f)})},
                             {"groundHeight", mm(base.y + 0.02f)},
                             {"strength", 0.42},
                             {"castHeight", mm(4.0f * scale)}});
    return t;
}

Json streetLamp(const std::string& name, glm::vec3 base, glm::vec3 towardRoad) {
    Json l = object(name, base, Plan::yawOf(towardRoad));
    Json c = boxCollider({0.16f, 6.0f, 0.16f});
    c["center"] = vec({0, 3.0f, 0});
    components(l).push_back(std::move(c));
    add(l, shownBox("Pole", {0, 3.0f, 0}, {0.16f, 6.0f, 0.16f}, "#4d5157"));
    add(l, shownBox("Arm", {0, 5.95f, 0.7f}, {0.1f, 0.1f, 1.4f}, "#4d5157"));
    // Off by day: frosted glass, lit by the sun like the rest.
    add(l, shownBox("Head", {0, 5.85f, 1.35f}, {0.3f, 0.14f, 0.6f}, "#d9d6c8"));
    return l;
}

std::string signSprite(const std::string& landmark) { return "2D/Town/Sign" + landmark; }

BayFrame bayFrame(const Plan& plan, const RoadPlace& bay) {
    const glm::vec3 d = plan.direction(bay);
    const glm::vec3 into{d.z, 0.0f, -d.x};  // right of the driving direction
    return {plan.bayCentre(bay), d, into, Plan::yawOf(d)};
}

Json bayMarking(const Plan& plan, const std::string& name, const RoadPlace& bay) {
    const BayFrame f = bayFrame(plan, bay);
    // Local frame: +z along the road, +x away from it (the bay's yaw is the road's heading, so
    // the local +x axis points to the road's right, into the lot).
    Json b = object("Bay" + name, f.centre, f.yaw);
    const float y = 0.035f;  // over the lot's ground
    add(b, ground("Surface", {0, y, 0}, {6.0f, 15.0f}, "#45464b"));
    add(b, ground("LineBack", {2.9f, y + 0.01f, 0}, {0.18f, 15.0f}, kPaint));
    add(b, ground("LineStart", {0, y + 0.01f, -7.4f}, {6.0f, 0.18f}, kPaint));
    add(b, ground("LineEnd", {0, y + 0.01f, 7.4f}, {6.0f, 0.18f}, kPaint));
    // The driveway across the sidewalk, level with it.
    add(b, ground("Driveway", {-3.0f - plan.sidewalk * 0.5f, y, 0}, {plan.sidewalk + 0.1f, 15.0f},
                  "#56575c"));
    return b;
}

namespace {

// Ground: grass to the horizon round the town (not under it, where the streets and blocks
// cover everything and it would only be drawn over); its collider is the road level of the
// whole town.
Json groundAround(const Plan& plan) {
    const float size = (plan.columns - 1) * plan.spacing;
    const glm::vec3 mid{size * 0.5f, 0.0f, size * 0.5f};
    Json g = object("Ground", mid);
    g["tag"] = "Road";
    const float inner = size * 0.5f + plan.halfRoad() + 1.0f;  // under the edge's sidewalk
    const float outer = size * 0.5f + 700.0f;
    const float band = outer - inner;
    const glm::vec3 y(0, -0.03f, 0);
    add(g, ground("North", glm::vec3(0, 0, inner + band * 0.5f) + y, {2 * outer, band}, kGrass));
    add(g, ground("South", glm::vec3(0, 0, -inner - band * 0.5f) + y, {2 * outer, band}, kGrass));
    add(g, ground("East", glm::vec3(inner + band * 0.5f, 0, 0) + y, {band, 2 * inner}, kGrass));
    add(g, ground("West", glm::vec3(-inner - band * 0.5f, 0, 0) + y, {band, 2 * inner}, kGrass));
    Json col = object("Collider");
    col["tag"] = "Road";
    // A pair of triangles: ray tests keep their precision better than on a huge box.
    const float e = size * 0.5f + 100.0f;
    components(col).push_back({{"type", "MeshCollider"},
                               {"vertices", {{-e, 0, -e}, {e, 0, -e}, {e, 0, e}, {-e, 0, e}}},
                               {"triangles", {0, 2, 1, 0, 3, 2}}});
    add(g, std::move(col));
    return g;
}

// A road surface between each pair of neighbouring junctions, with its centre line.
void addRoadSurfaces(const Plan& plan, Json& roads, Json& markings) {
    const float hr = plan.halfRoad();
    for (const auto& [a, b] : plan.roads()) {
        const glm::vec3 d = glm::normalize(b->centre - a->centre);
        const float len = plan.spacing - 2 * hr;
        const glm::vec3 c = (a->centre + b->centre) * 0.5f;
        const float yaw = Plan::yawOf(d);
        Json road = ground("Road_" + a->name + "_" + b->name, c, {2 * hr, len}, kAsphalt, yaw);
        road["tag"] = "Road";
        add(roads, std::move(road));
        // Centre line, stopping short of the crossings.
        const float lineLen = plan.spacing - 2 * 9.5f;
        add(markings, ground("Centre_" + a->name + "_" + b->name, c + glm::vec3(0, kPaintY, 0),
                             {0.15f, lineLen}, kPaint, yaw));
    }
}

// The paint where an arm meets its junction: at lights a zebra crossing and the stop line
// across the incoming lane, on a T-junction's stem a give-way line.
void addArmMarkings(const Plan& plan, const Junction& j, Arm arm, Json& markings) {
    const float hr = plan.halfRoad();
    const glm::vec3 d = armDirection(arm);
    const int n = static_cast<int>(arm);
    const float yaw = Plan::yawOf(-d);  // facing into the junction
    const glm::vec3 right{-d.z, 0, d.x};  // right of a driver coming in along -d
    if (j.kind == JunctionKind::Signal) {
        // Zebra crossing, then the stop line across the incoming lane.
        for (int s = 0; s < 7; ++s) {
            const float lateral = -3.0f + s * 1.0f;
            add(markings, ground(j.name + "_Zebra" + std::to_string(n) + "_" + std::to_string(s),
                                 j.centre + d * 5.7f + right * lateral + glm::vec3(0, kPaintY, 0),
                                 {0.5f, 3.0f}, kPaint, yaw));
        }
        add(markings, ground(j.name + "_Stop" + std::to_string(n),
                             j.centre + d * 8.2f + right * (hr * 0.5f) + glm::vec3(0, kPaintY, 0),
                             {hr, 0.45f}, kPaint, yaw));
    } else if (j.kind == JunctionKind::Tee && plan.arms(j).size() == 3) {
        // Give way: a dashed line across the incoming lane of the stem only.
        const bool stem = !plan.at(j.column - (int)d.x, j.row - (int)d.z);
        if (stem) {
            for (int s = 0; s < 4; ++s)
                add(markings, ground(j.name + "_GiveWay" + std::to_string(s),
                                     j.centre + d * 8.2f + right * (0.45f + s * 0.9f) + glm::vec3(0, kPaintY, 0),
                                     {0.5f, 0.3f}, kPaint, yaw));
        }
    }
}

// A junction: its surface and, unless it is a bend, a zone on each arm and the arm's paint.
Json junctionObject(const Plan& plan, const Junction& j, Json& markings) {
    const float hr = plan.halfRoad();
    Json jo = object(j.name, j.centre);
    Json surface = ground("Surface", {0, 0.001f, 0}, {2 * hr, 2 * hr}, kAsphalt);
    surface["tag"] = "Road";
    add(jo, std::move(surface));
    if (j.kind != JunctionKind::Bend) {
        for (Arm arm : plan.arms(j)) {
            const glm::vec3 d = armDirection(arm);
            const int n = static_cast<int>(arm);
            // The arm zone spans both lanes just outside the crossing.
            const bool alongZ = d.z != 0.0f;
            add(jo, trigger("Arm" + std::to_string(n), std::to_string(n), d * 11.0f + glm::vec3(0, 1.5f, 0),
                            alongZ ? glm::vec3(2 * hr + 0.4f, 3.0f, 4.0f) : glm::vec3(4.0f, 3.0f, 2 * hr + 0.4f)));
            addArmMarkings(plan, j, arm, markings);
        }
    }
    return jo;
}

const Lot* lotAt(const Plan& plan, int c, int r) {
    const Lot* lot = nullptr;
    for (const auto& l : plan.lots)
        if (l.column == c && l.row == r)
            lot = &l;
    return lot;
}

// A block raised to kerb height with a sidewalk round its lot.
Json blockObject(const Plan& plan, int c, int r, const Lot* lot) {
    const std::string id = gridId(c, r);
    const glm::vec3 centre{(c + 0.5f) * plan.spacing, plan.kerb * 0.5f, (r + 0.5f) * plan.spacing};
    const float span = plan.spacing - 2 * plan.halfRoad();
    Json block = object("Block" + id, centre);
    block["tag"] = "SideWalk";
    // The block's top is its lot; the sidewalk is painted round its edge. Its corners are
    // rounded (two crossed slabs and a disc at each corner), the road filling what they leave
    // of each junction's corner.
    const std::string colour = lotColour(lot ? lot->kind : "grass");
    const float rk = plan.kerbRadius, inner = span - 2 * rk;
    for (const auto& [name, size] : {std::pair{"SlabEW", glm::vec3(span, plan.kerb, inner)},
                                     std::pair{"SlabNS", glm::vec3(inner, plan.kerb, span)}}) {
        Json slab = solidBox(name, {0, 0, 0}, size, colour);
        slab["tag"] = "SideWalk";
        add(block, std::move(slab));
    }
    const float w = plan.sidewalk, top = plan.kerb * 0.5f + 0.02f;
    for (int k = 0; k < 4; ++k) {
        const float sx = k % 2 ? 1.0f : -1.0f, sz = k < 2 ? -1.0f : 1.0f;
        const glm::vec3 c{sx * (span * 0.5f - rk), 0, sz * (span * 0.5f - rk)};
        Json corner = object("Corner" + std::to_string(k), c);
        corner["tag"] = "SideWalk";
        corner["rotation"] = {0, 0, 90};  // the disc's axis upright
        components(corner).push_back(mesh("cylinder", {rk, plan.kerb, rk}, colour));
        components(corner).push_back(
            {{"type", "CylinderCollider"}, {"radius", rk}, {"height", plan.kerb}, {"direction", 0}});
        add(block, std::move(corner));
        add(block, ground("CornerRoad" + std::to_string(k),
                          glm::vec3(sx * (span - rk) * 0.5f, -plan.kerb * 0.5f + 0.001f, sz * (span - rk) * 0.5f),
                          {rk, rk}, kAsphalt));
    }
    const float edge = (span - w) * 0.5f;
    add(block, ground("WalkS", {0, top, -edge}, {inner, w}, kPavement));
    add(block, ground("WalkN", {0, top, edge}, {inner, w}, kPavement));
    add(block, ground("WalkW", {-edge, top, 0}, {w, inner}, kPavement));
    add(block, ground("WalkE", {edge, top, 0}, {w, inner}, kPavement));
    return block;
}

// Buildings along the streets of a block and trees in their front yards, clear of the bays.
void lineBlockSides(const Plan& plan, int c, int r, Json& buildings, Json& trees) {
    const std::string id = gridId(c, r);
    auto sides = sidesOf(plan, c, r);
    reserveBays(plan, sides);
    Dice dice(static_cast<std::uint32_t>(r * 31 + c * 7 + 1));
    int count = 0;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const Side& side = sides[s];
        // North and south rows run the full side; the ends leave the corners to them.
        const bool full = s % 2 == 0;
        float at = full ? 4.0f : 30.0f;
        const float end = side.length - (full ? 4.0f : 30.0f);
        while (at < end - 12.0f) {
            const float width = std::min(dice.between(16.0f, 30.0f), end - at);
            const float depth = dice.between(12.0f, 20.0f);
            if (width >= 10.0f && isFree(side, at, at + width)) {
                const int floors = 2 + dice.pick(4);
                const glm::vec3 base = side.a + side.along * (at + width * 0.5f) +
                                       side.into * (5.0f + depth * 0.5f) + glm::vec3(0, plan.kerb, 0);
                buildings["children"].push_back(building(
                    "House" + id + "_" + std::to_string(count++), base,
                    {width, floors * 3.2f, depth}, -side.into, kWalls[dice.pick(10)],
                    kRoofs[dice.pick(4)], floors));
            }
            at += width + dice.between(4.0f, 9.0f);
        }
        // Trees in the front yards, clear of the corners and the bays.
        for (float t = 14.0f; t < side.length - 14.0f; t += 22.0f) {
            if (!isFree(side, t - 4.0f, t + 4.0f))
                continue;
            add(trees, tree("Tree" + id + "_" + std::to_string(s) + "_" + std::to_string((int)t),
                            side.a + side.along * t + side.into * 2.0f + glm::vec3(0, plan.kerb, 0),
                            dice.between(0.85f, 1.15f)));
        }
    }
}

Json bayMarkings(const Plan& plan) {
    Json bays = object("Bays");
    for (const auto& [name, bay] : plan.spots())
        add(bays, bayMarking(plan, name, bay));
    return bays;
}

// Street lamps on alternate sides every 50 m, clear of the crossings and the bays.
Json streetLamps(const Plan& plan) {
    const float hr = plan.halfRoad();
    Json lamps = object("Lamps");
    int lampCount = 0;
    for (const auto& [a, b] : plan.roads()) {
        const glm::vec3 d = glm::normalize(b->centre - a->centre);
        const glm::vec3 right{d.z, 0, -d.x};
        for (int k = 0; k < 3; ++k) {
            const float s = 25.0f + 50.0f * k;
            const float sideSign = (k + a->column + a->row) % 2 == 0 ? 1.0f : -1.0f;
            const glm::vec3 base = a->centre + d * s + right * sideSign * (hr + 0.6f) + glm::vec3(0, plan.kerb, 0);
            bool nearBay = false;
            for (const auto& [name, bay] : plan.spots())
                nearBay |= glm::distance(plan.bayCentre(bay), base) < 20.0f;
            if (nearBay)
                continue;
            add(lamps, streetLamp("Lamp" + std::to_string(lampCount++), base, -right * sideSign));
        }
    }
    return lamps;
}

// The edge: a sidewalk beyond the outer roads, then a fence no truck gets through, then
// fields with a row of trees.
Json townEdge(const Plan& plan) {
    const float size = (plan.columns - 1) * plan.spacing;
    const glm::vec3 mid{size * 0.5f, 0.0f, size * 0.5f};
    const float hr = plan.halfRoad();
    Json edge = object("Edge");
    const float out = hr + 3.0f;  // outer sidewalk, metres beyond the road's centre line
    const float fence = out + 0.5f;
    const float len = size + 2 * out;
    for (int s = 0; s < 4; ++s) {
        const glm::vec3 n = std::array<glm::vec3, 4>{glm::vec3(0, 0, -1), glm::vec3(1, 0, 0),
                                                     glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0)}[s];
        const glm::vec3 along{n.z, 0, -n.x};
        const glm::vec3 lineCentre = mid + n * (size * 0.5f);
        const bool alongX = along.x != 0.0f;
        auto sized = [&](float a, float h, float w) {
            return alongX ? glm::vec3(a, h, w) : glm::vec3(w, h, a);
        };
        const std::string id = std::to_string(s);
        Json walk = object("Walk" + id, lineCentre + n * (hr + 1.5f) + glm::vec3(0, plan.kerb * 0.5f, 0));
        walk["tag"] = "SideWalk";
        components(walk).push_back(mesh("box", sized(len, plan.kerb, 3.0f), kPavement));
        components(walk).push_back(boxCollider(sized(len, plan.kerb, 3.0f)));
        add(edge, std::move(walk));
        Json f = object("Fence" + id, lineCentre + n * fence + glm::vec3(0, 1.25f, 0));
        components(f).push_back(boxCollider(sized(len + 1.0f, 2.5f, 0.4f)));
        add(f, shownBox("RailTop", {0, 0.45f, 0}, sized(len, 0.1f, 0.08f), "#7b6a55"));
        add(f, shownBox("RailLow", {0, -0.35f, 0}, sized(len, 0.1f, 0.08f), "#7b6a55"));
        for (float p = -len * 0.5f; p <= len * 0.5f + 0.01f; p += 12.0f)
            add(f, shownBox("Post" + std::to_string((int)(p + len)), along * p + glm::vec3(0, -0.35f, 0),
                            {0.16f, 1.8f, 0.16f}, "#6b5a45"));
        add(edge, std::move(f));
        for (float p = -len * 0.5f + 10.0f; p < len * 0.5f; p += 24.0f)
            add(edge, tree("FieldTree" + id + "_" + std::to_string((int)(p + len)),
                           lineCentre + n * (fence + 8.0f) + along * p, 1.3f, false));
    }
    return edge;
}

}  // namespace

Json buildTown(const Plan& plan) {
    Json town = object("Town");
    // Nothing in the town moves: it is drawn as a few merged meshes.
    components(town).push_back({{"type", "StaticBatch"}, {"cellSize", 100}});
    add(town, groundAround(plan));

    // Roads: a surface between each pair of neighbouring junctions and one at each junction.
    Json roads = object("Roads");
    Json markings = object("Markings");
    addRoadSurfaces(plan, roads, markings);
    Json junctions = object("Junctions");
    for (const auto& j : plan.junctions)
        add(junctions, junctionObject(plan, j, markings));
    add(town, std::move(roads));
    add(town, std::move(junctions));

    // Blocks: raised to kerb height with a sidewalk round a lot; buildings along the streets.
    Json blocks = object("Blocks");
    Json buildings = object("Buildings");
    Json trees = object("Trees");
    Json landmarks = object("Landmarks");
    for (int r = 0; r + 1 < plan.rows; ++r) {
        for (int c = 0; c + 1 < plan.columns; ++c) {
            const Lot* lot = lotAt(plan, c, r);
            add(blocks, blockObject(plan, c, r, lot));
            lineBlockSides(plan, c, r, buildings, trees);
            if (lot && !lot->landmark.empty())
                addLandmark(landmarks, plan, *lot);
        }
    }
    add(town, std::move(blocks));
    add(town, std::move(buildings));
    add(town, std::move(landmarks));
    add(town, bayMarkings(plan));
    add(town, streetLamps(plan));
    add(town, townEdge(plan));
    add(town, std::move(markings));
    add(town, std::move(trees));
    return town;
}

}  // namespace town
