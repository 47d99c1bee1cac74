#include "platform/render/mesh_generators.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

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

}  // namespace

MeshPtr box(glm::vec3 size) {
    auto m = make("box");
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z},
                            {-h.x, h.y, -h.z},  {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
                            {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
    addQuad(*m, c[0], c[3], c[2], c[1], {size.x, size.y});  // back (-z)
    addQuad(*m, c[5], c[6], c[7], c[4], {size.x, size.y});  // front (+z)
    addQuad(*m, c[4], c[7], c[3], c[0], {size.z, size.y});  // left (-x)
    addQuad(*m, c[1], c[2], c[6], c[5], {size.z, size.y});  // right (+x)
    addQuad(*m, c[3], c[7], c[6], c[2], {size.x, size.z});  // top (+y)
    addQuad(*m, c[4], c[0], c[1], c[5], {size.x, size.z});  // bottom (-y)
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

MeshPtr byKind(const std::string& kind, glm::vec3 size) {
    if (kind == "box") {
        return box(size);
    }
    if (kind == "cylinder") {
        return cylinder(size.x, size.y);
    }
    if (kind == "wheel") {
        return wheel(size.x, size.y);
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
