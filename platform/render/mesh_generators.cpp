#include "platform/render/mesh_generators.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace dd::meshgen {
namespace {

// Adds a flat quad a-b-c-d (clockwise seen from the side the normal points to).
void addQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvScale) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const auto& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uvs.push_back({0.0f, 0.0f});
    m.uvs.push_back({0.0f, uvScale.y});
    m.uvs.push_back({uvScale.x, uvScale.y});
    m.uvs.push_back({uvScale.x, 0.0f});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m.indices.push_back(base + i);
    }
}

void addTriangle(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const auto& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back({p.x, p.z});
    }
    for (std::uint32_t i : {0u, 1u, 2u}) {
        m.indices.push_back(base + i);
    }
}

// Ring of side quads and two end caps of a cylinder along x, from x0 to x1.
void addCylinder(Mesh& m, float radius, float x0, float x1, int segments) {
    segments = std::clamp(segments, 3, 256);
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    auto at = [&](int i, float x) {
        const float a = step * static_cast<float>(i);
        return glm::vec3(x, radius * std::cos(a), radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        // Side: smooth normals pointing away from the axle.
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const glm::vec3 p[4] = {at(i, x0), at(i, x1), at(i + 1, x1), at(i + 1, x0)};
        for (int k = 0; k < 4; ++k) {
            m.positions.push_back(p[k]);
            m.normals.push_back(glm::normalize(glm::vec3(0.0f, p[k].y, p[k].z)));
            const float u = static_cast<float>(i + (k >= 2 ? 1 : 0)) / static_cast<float>(segments);
            m.uvs.push_back({u, (k == 1 || k == 2) ? 1.0f : 0.0f});
        }
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
            m.indices.push_back(base + k);
        }
        // Caps.
        addTriangle(m, glm::vec3(x1, 0, 0), at(i + 1, x1), at(i, x1));
        addTriangle(m, glm::vec3(x0, 0, 0), at(i, x0), at(i + 1, x0));
    }
}

// A point of a lathe profile: position along the x axis, distance from it, and the surface
// normal there as (along x, away from the axis).
struct ProfilePoint {
    float x, r;
    glm::vec2 n;
};

// Turns a profile strip about the x axis: one ring of `segments` + 1 vertices per point
// (the seam is doubled for the uvs), quads between neighbouring rings, smooth normals.
void addLathe(Mesh& m, const std::vector<ProfilePoint>& strip, int segments) {
    segments = std::clamp(segments, 3, 256);
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const ProfilePoint& p = strip[i];
        for (int j = 0; j <= segments; ++j) {
            const float a = step * static_cast<float>(j);
            const float c = std::cos(a), s = std::sin(a);
            m.positions.push_back({p.x, p.r * c, p.r * s});
            m.normals.push_back(glm::normalize(glm::vec3(p.n.x, p.n.y * c, p.n.y * s)));
            m.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments),
                             static_cast<float>(i) / static_cast<float>(strip.size() - 1)});
        }
    }
    for (std::uint32_t i = 0; i + 1 < strip.size(); ++i) {
        for (std::uint32_t j = 0; j < ring - 1; ++j) {
            const std::uint32_t a = base + i * ring + j, b = a + ring, c = b + 1, d = a + 1;
            for (std::uint32_t k : {a, b, c, a, c, d}) {
                m.indices.push_back(k);
            }
        }
    }
}

// Winds every triangle from `first` on so that its face normal agrees with its vertex
// normals: for shapes that are not convex (a tube's bore faces the axis).
void orientAlongNormals(Mesh& m, std::size_t first = 0) {
    for (std::size_t i = first; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 want =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), want) < 0.0f) {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
}

// Flips any triangle whose face normal points toward the shape's inside (the origin side).
void orientOutward(Mesh& m, glm::vec3 inside) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
    // Generators never share a vertex between faces of different normals, so a vertex normal
    // that disagrees with its (now outward) face is simply turned round.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        for (std::size_t k = i; k < i + 3; ++k) {
            auto& vn = m.normals[m.indices[k]];
            if (glm::dot(vn, n) < 0.0f) {
                vn = -vn;
            }
        }
    }
}

MeshPtr make(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

// The six faces of a box-like solid from its eight corners: 0-3 on the -z side (-x -y, +x -y,
// +x +y, -x +y), 4-7 the same on the +z side. Textures repeat by the metres of `size`; the
// caller turns the faces outward.
void addHexahedron(Mesh& m, const glm::vec3 (&c)[8], glm::vec3 size) {
    addQuad(m, c[0], c[3], c[2], c[1], {size.x, size.y});  // back (-z)
    addQuad(m, c[5], c[6], c[7], c[4], {size.x, size.y});  // front (+z)
    addQuad(m, c[4], c[7], c[3], c[0], {size.z, size.y});  // left (-x)
    addQuad(m, c[1], c[2], c[6], c[5], {size.z, size.y});  // right (+x)
    addQuad(m, c[3], c[7], c[6], c[2], {size.x, size.z});  // top (+y)
    addQuad(m, c[4], c[0], c[1], c[5], {size.x, size.z});  // bottom (-y)
}

}  // namespace

MeshPtr box(glm::vec3 size) {
    auto m = make("box");
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z},
                            {-h.x, h.y, -h.z},  {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
                            {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
    addHexahedron(*m, c, size);
    orientOutward(*m, glm::vec3(0.0f));
    m->markChanged();
    return m;
}

MeshPtr cylinder(float radius, float width, int segments) {
    auto m = make("cylinder");
    addCylinder(*m, radius, -width * 0.5f, width * 0.5f, segments);
    orientOutward(*m, glm::vec3(0.0f));
    m->markChanged();
    return m;
}

MeshPtr wheel(float radius, float width, int segments) {
    auto m = make("wheel");
    addCylinder(*m, radius, -width * 0.5f, width * 0.5f, segments);
    orientOutward(*m, glm::vec3(0.0f));
    // Hubs stand slightly proud of each side wall so they read as a rim.
    const float hubWidth = width * 0.06f;
    for (float side : {-1.0f, 1.0f}) {
        Mesh hub;
        const float x0 = side * width * 0.5f;
        addCylinder(hub, radius * 0.55f, std::min(x0, x0 + side * hubWidth),
                    std::max(x0, x0 + side * hubWidth), segments);
        orientOutward(hub, glm::vec3(x0, 0.0f, 0.0f));
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        m->positions.insert(m->positions.end(), hub.positions.begin(), hub.positions.end());
        m->normals.insert(m->normals.end(), hub.normals.begin(), hub.normals.end());
        m->uvs.insert(m->uvs.end(), hub.uvs.begin(), hub.uvs.end());
        for (auto i : hub.indices) {
            m->indices.push_back(base + i);
        }
    }
    m->markChanged();
    // Far away, eight sides and no hubs: the octagon strays at most 8 % of the radius from the
    // round, the hubs stand out 6 % of the width.
    constexpr int kDistantSides = 8;
    if (segments > kDistantSides) {
        auto far = make("wheel (distant)");
        addCylinder(*far, radius, -width * 0.5f, width * 0.5f, kDistantSides);
        orientOutward(*far, glm::vec3(0.0f));
        far->markChanged();
        m->distant = far;
        m->distantDetail = std::max(radius * (1.0f - std::cos(glm::pi<float>() / kDistantSides)),
                                    hubWidth);
        m->distantFor = m->revision;
    }
    return m;
}

MeshPtr capsule(float radius, float length, float domeDepth, int segments) {
    auto m = make("capsule");
    length = std::max(length, 0.0f);
    const float d = std::clamp(domeDepth, 0.001f, std::max(length * 0.5f, 0.001f));
    const float x1 = length * 0.5f - d;
    // Each dome is a quarter ellipse turned about the axis; its normal follows the ellipse.
    constexpr int kDomeSteps = 4;
    std::vector<ProfilePoint> strip;
    for (int side : {-1, 1}) {
        for (int k = 0; k <= kDomeSteps; ++k) {
            const int step = side < 0 ? kDomeSteps - k : k;
            const float t = glm::half_pi<float>() * static_cast<float>(step) / kDomeSteps;
            const float s = std::sin(t), c = std::cos(t);
            strip.push_back({static_cast<float>(side) * (x1 + d * s), radius * c,
                             glm::normalize(glm::vec2(static_cast<float>(side) * s / d,
                                                      c / std::max(radius, 0.001f)))});
        }
    }
    addLathe(*m, strip, segments);
    orientAlongNormals(*m);
    m->markChanged();
    return m;
}

MeshPtr roundedBox(glm::vec3 size, float radius, int steps) {
    const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(0.0f));
    radius = std::min(radius, std::min(h.x, std::min(h.y, h.z)));
    if (radius <= 0.0f) {
        return box(size);
    }
    auto m = make("roundedBox");
    steps = std::clamp(steps, 1, 16);
    const glm::vec3 inner = h - radius;
    // Grid coordinates along one axis: the flat middle span and, toward each edge, points
    // that land at even angles round the edge once pushed out to the rounding.
    auto samples = [&](int axis) {
        std::vector<float> out;
        for (int k = steps; k >= 0; --k) {
            out.push_back(-(inner[axis] + radius * std::tan(glm::quarter_pi<float>() *
                                                            static_cast<float>(k) / steps)));
        }
        for (int k = 0; k <= steps; ++k) {
            out.push_back(inner[axis] + radius * std::tan(glm::quarter_pi<float>() *
                                                          static_cast<float>(k) / steps));
        }
        return out;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const std::vector<float> su = samples(u), sv = samples(v);
        for (float sign : {-1.0f, 1.0f}) {
            const auto base = static_cast<std::uint32_t>(m->positions.size());
            for (float a : su) {
                for (float b : sv) {
                    glm::vec3 p(0.0f);
                    p[axis] = sign * h[axis];
                    p[u] = a;
                    p[v] = b;
                    const glm::vec3 core = glm::clamp(p, -inner, inner);
                    const glm::vec3 out = glm::normalize(p - core);
                    m->positions.push_back(core + out * radius);
                    m->normals.push_back(out);
                    m->uvs.push_back({a, b});
                }
            }
            const auto nv = static_cast<std::uint32_t>(sv.size());
            for (std::uint32_t i = 0; i + 1 < su.size(); ++i) {
                for (std::uint32_t j = 0; j + 1 < nv; ++j) {
                    const std::uint32_t a = base + i * nv + j, b = a + nv, c = b + 1, d = a + 1;
                    for (std::uint32_t k : {a, b, c, a, c, d}) {
                        m->indices.push_back(k);
                    }
                }
            }
        }
    }
    orientAlongNormals(*m);
    m->markChanged();
    return m;
}

MeshPtr taperedBox(glm::vec3 size, glm::vec2 topScale, float topShift) {
    auto m = make("taperedBox");
    const glm::vec3 h = size * 0.5f;
    const glm::vec2 top = glm::max(topScale, glm::vec2(0.01f)) * glm::vec2(h.x, h.z);
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z},
                            {h.x, -h.y, -h.z},
                            {top.x, h.y, -top.y + topShift},
                            {-top.x, h.y, -top.y + topShift},
                            {-h.x, -h.y, h.z},
                            {h.x, -h.y, h.z},
                            {top.x, h.y, top.y + topShift},
                            {-top.x, h.y, top.y + topShift}};
    addHexahedron(*m, c, size);
    orientOutward(*m, glm::vec3(0.0f, 0.0f, topShift * 0.5f));
    m->markChanged();
    return m;
}

MeshPtr tube(float outerRadius, float innerRadius, float length, int segments) {
    auto m = make("tube");
    const float x = length * 0.5f, r = std::clamp(innerRadius, 0.0f, outerRadius);
    // Outer wall, end rings and bore as separate strips so that their edges stay sharp.
    addLathe(*m, {{-x, outerRadius, {0, 1}}, {x, outerRadius, {0, 1}}}, segments);
    addLathe(*m, {{x, outerRadius, {1, 0}}, {x, r, {1, 0}}}, segments);
    addLathe(*m, {{x, r, {0, -1}}, {-x, r, {0, -1}}}, segments);
    addLathe(*m, {{-x, r, {-1, 0}}, {-x, outerRadius, {-1, 0}}}, segments);
    orientAlongNormals(*m);
    m->markChanged();
    return m;
}

MeshPtr plane(glm::vec2 size, float tileMetres) {
    auto m = make("plane");
    const glm::vec2 h = size * 0.5f;
    const glm::vec2 uv = tileMetres > 0.0f ? size / tileMetres : glm::vec2(1.0f);
    addQuad(*m, {-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, uv);
    orientOutward(*m, glm::vec3(0.0f, -1.0f, 0.0f));
    for (auto& n : m->normals) {
        n = {0.0f, 1.0f, 0.0f};
    }
    m->markChanged();
    return m;
}

MeshPtr ramp(float width, float height, float length) {
    auto m = make("ramp");
    const float x = width * 0.5f, z = length * 0.5f;
    addQuad(*m, {-x, 0, -z}, {-x, height, z}, {x, height, z}, {x, 0, -z}, {width, length});
    addQuad(*m, {-x, 0, z}, {-x, height, z}, {x, height, z}, {x, 0, z}, {width, height});
    addQuad(*m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {width, length});
    addTriangle(*m, {-x, 0, -z}, {-x, 0, z}, {-x, height, z});
    addTriangle(*m, {x, 0, -z}, {x, height, z}, {x, 0, z});
    orientOutward(*m, glm::vec3(0.0f, height * 0.25f, z * 0.3f));
    m->markChanged();
    return m;
}

// Scene shapes keep to a low-poly look (and few triangles for the software renderer): round
// things have 16 sides, rounded edges one bevel facet a side.
constexpr int kLowPolySides = 16;

MeshPtr byKind(const std::string& kind, glm::vec3 size, const ShapeDetail& detail) {
    if (kind == "box") {
        return box(size);
    }
    if (kind == "roundedBox") {
        return roundedBox(size, detail.cornerRadius, 1);
    }
    if (kind == "taperedBox") {
        return taperedBox(size, detail.topScale, detail.topShift);
    }
    if (kind == "capsule") {
        return capsule(size.x, size.y, size.z > 0.0f ? size.z : size.x, kLowPolySides);
    }
    if (kind == "tube") {
        return tube(size.x, size.z, size.y, kLowPolySides);
    }
    if (kind == "cylinder") {
        return cylinder(size.x, size.y, kLowPolySides);
    }
    if (kind == "wheel") {
        return wheel(size.x, size.y, kLowPolySides);
    }
    if (kind == "plane") {
        return plane({size.x, size.z}, 4.0f);
    }
    if (kind == "ramp") {
        return ramp(size.x, size.y, size.z);
    }
    return nullptr;
}

}  // namespace dd::meshgen
