// Generated meshes: the size asked for, whole triangles, and faces that point outward
// (the renderer's lighting depends on it).
#include <gtest/gtest.h>

#include "platform/render/mesh_generators.h"

namespace {

using namespace dd;

void expectClosedOutward(const Mesh& m, glm::vec3 inside) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f - inside), -1e-5f) << m.name << " tri " << i / 3;
        EXPECT_GE(glm::dot(m.normals[m.indices[i]], n), -1e-5f) << m.name << " normal";
    }
}

TEST(MeshGenerators, ShapesHaveTheirSizeAndFaceOutward) {
    struct Case {
        const char* kind;
        glm::vec3 size;
        glm::vec3 min, max, inside;
    };
    const Case cases[] = {
        {"box", {2, 1, 4}, {-1, -0.5f, -2}, {1, 0.5f, 2}, {0, 0, 0}},
        {"cylinder", {0.5f, 0.3f, 0}, {-0.15f, -0.5f, -0.5f}, {0.15f, 0.5f, 0.5f}, {0, 0, 0}},
        {"ramp", {3, 1, 4}, {-1.5f, 0, -2}, {1.5f, 1, 2}, {0, 0.25f, 0.6f}},
        {"plane", {10, 0, 6}, {-5, 0, -3}, {5, 0, 3}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        auto m = meshgen::byKind(c.kind, c.size);
        ASSERT_TRUE(m) << c.kind;
        glm::vec3 lo, hi;
        m->bounds(lo, hi);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << c.kind << " axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << c.kind << " axis " << k;
        }
        expectClosedOutward(*m, c.inside);
        EXPECT_GT(m->revision, 0u) << "a fresh mesh counts as changed";
    }
    EXPECT_EQ(meshgen::byKind("sphere", {1, 1, 1}), nullptr);
}

TEST(MeshGenerators, WheelHasHubsProudOfTheTyre) {
    auto w = meshgen::wheel(0.5f, 0.4f, 16);
    glm::vec3 lo, hi;
    w->bounds(lo, hi);
    EXPECT_GT(hi.x, 0.2f);
    EXPECT_LT(lo.x, -0.2f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    EXPECT_GT(w->positions.size(), meshgen::cylinder(0.5f, 0.4f, 16)->positions.size());
}

}  // namespace
