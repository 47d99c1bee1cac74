#pragma once
// Small builders for scene-file objects, so the generator reads as what it places. Numbers
// are rounded to millimetres so the output is stable and short.
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace town {

using Json = nlohmann::ordered_json;

inline double mm(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}
inline Json vec(glm::vec3 v) { return Json::array({mm(v.x), mm(v.y), mm(v.z)}); }

/// An object with a name and, where they are not the defaults, a position and a yaw.
inline Json object(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                   float yaw = 0.0f) {
    Json o;
    o["name"] = name;
    if (position != glm::vec3(0.0f))
        o["position"] = vec(position);
    if (mm(yaw) != 0.0)
        o["rotation"] = Json::array({0, mm(yaw), 0});
    return o;
}

inline Json& components(Json& o) {
    if (!o.contains("components"))
        o["components"] = Json::array();
    return o["components"];
}
inline Json& children(Json& o) {
    if (!o.contains("children"))
        o["children"] = Json::array();
    return o["children"];
}
inline Json& add(Json& parent, Json child) {
    children(parent).push_back(std::move(child));
    return children(parent).back();
}

/// A mesh of one of the engine's shapes ("box", "plane", "cylinder", …).
inline Json mesh(const std::string& shape, glm::vec3 size, const std::string& color,
                 bool unlit = false) {
    Json m{{"type", "MeshRenderer"}, {"shape", shape}, {"size", vec(size)}, {"color", color}};
    if (unlit)
        m["unlit"] = true;
    return m;
}
inline Json boxCollider(glm::vec3 size, bool trigger = false) {
    Json c{{"type", "BoxCollider"}, {"size", vec(size)}};
    if (trigger)
        c["isTrigger"] = true;
    return c;
}

/// A box that is drawn and solid (a building, a kerb block, a pole).
inline Json solidBox(const std::string& name, glm::vec3 centre, glm::vec3 size,
                     const std::string& color, float yaw = 0.0f) {
    Json o = object(name, centre, yaw);
    components(o).push_back(mesh("box", size, color));
    components(o).push_back(boxCollider(size));
    return o;
}
/// A box that is only drawn (windows, roofs, markings on the ground).
inline Json shownBox(const std::string& name, glm::vec3 centre, glm::vec3 size,
                     const std::string& color, float yaw = 0.0f, bool unlit = false) {
    Json o = object(name, centre, yaw);
    components(o).push_back(mesh("box", size, color, unlit));
    return o;
}
/// The object `o` (a shown box or shape) with its mesh casting the sun's shadow onto the
/// ground at world height `groundY` (what it stands on), laid 4 cm over it so that it also
/// covers the sidewalks and bay paint on a lot.
inline Json castsShadow(Json o, float groundY) {
    for (Json& c : components(o))
        if (c.value("type", "") == "MeshRenderer") {
            c["castShadow"] = true;
            c["shadowGround"] = mm(groundY + 0.04f);
        }
    return o;
}
/// A flat rectangle on the ground (road surfaces, paint, lots).
inline Json ground(const std::string& name, glm::vec3 centre, glm::vec2 size,
                   const std::string& color, float yaw = 0.0f) {
    Json o = object(name, centre, yaw);
    components(o).push_back(mesh("plane", {size.x, 0.0f, size.y}, color));
    return o;
}
/// A trigger volume (arm zones, checkpoints, signal zones).
inline Json trigger(const std::string& name, const std::string& tag, glm::vec3 centre,
                    glm::vec3 size, float yaw = 0.0f) {
    Json o = object(name, centre, yaw);
    if (!tag.empty())
        o["tag"] = tag;
    components(o).push_back(boxCollider(size, true));
    return o;
}

/// A small deterministic random source, so the same plan always gives the same town.
struct Dice {
    std::uint32_t state;
    explicit Dice(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    /// Seeded from a name (stable across compilers and runs, unlike std::hash): the looks of
    /// one object, which leave the throws of the town's layout alone.
    static Dice named(const std::string& name) {
        std::uint32_t h = 2166136261u;
        for (unsigned char c : name)
            h = (h ^ c) * 16777619u;
        return Dice(h);
    }
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 10000) / 10000.0f; }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

}  // namespace town
