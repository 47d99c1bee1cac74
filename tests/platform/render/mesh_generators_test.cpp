// Generated meshes: the size asked for, whole triangles, and faces that point outward
// (the renderer's lighting depends on it).
#include <gtest/gtest.h>

#include <algorithm>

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
        {"roundedBox", {2, 1, 4}, {-1, -0.5f, -2}, {1, 0.5f, 2}, {0, 0, 0}},
        {"taperedBox", {2, 1, 4}, {-1, -0.5f, -2}, {1, 0.5f, 2}, {0, 0, 0}},
        {"capsule", {0.5f, 3, 0.2f}, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"capsule", {0.5f, 3, 0}, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, {0, 0, 0}},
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

TEST(MeshGenerators, RoundedShapesRoundTheirEdgesAndTaperTheirTops) {
    // A rounded box's corner vertex lies on the corner sphere, not at the box corner.
    auto r = meshgen::byKind("roundedBox", {2, 1, 4}, {.cornerRadius = 0.25f});
    const glm::vec3 centre(0.75f, 0.25f, 1.75f);
    int onCorner = 0;
    for (const auto& p : r->positions) {
        if (p.x > centre.x && p.y > centre.y && p.z > centre.z) {
            ++onCorner;
            EXPECT_NEAR(glm::length(p - centre), 0.25f, 1e-4f);
        }
    }
    EXPECT_GT(onCorner, 0);
    expectClosedOutward(*r, {0, 0, 0});
    // A radius larger than the box is cut to half the smallest side; none gives a box.
    glm::vec3 lo, hi;
    meshgen::roundedBox({2, 1, 4}, 5.0f)->bounds(lo, hi);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    EXPECT_EQ(meshgen::roundedBox({2, 1, 4}, 0.0f)->name, "box");

    // Tapered: the top face is half as wide and moved back, the bottom keeps its size.
    auto t = meshgen::byKind("taperedBox", {2, 1, 4}, {.topScale = {0.5f, 1.0f}, .topShift = -1});
    for (const auto& p : t->positions) {
        if (p.y > 0.49f) {
            EXPECT_LE(std::abs(p.x), 0.5f + 1e-4f);
            EXPECT_GE(p.z, -3.0f - 1e-4f);
            EXPECT_LE(p.z, 1.0f + 1e-4f);
        } else {
            EXPECT_NEAR(std::abs(p.x), 1.0f, 1e-4f);
        }
    }
    expectClosedOutward(*t, {0, 0, -0.5f});
}

TEST(MeshGenerators, TubeHasABoreThatFacesItsAxis) {
    auto t = meshgen::byKind("tube", {0.5f, 2, 0.3f});
    ASSERT_TRUE(t);
    glm::vec3 lo, hi;
    t->bounds(lo, hi);
    EXPECT_NEAR(hi.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    int bore = 0;
    for (std::size_t i = 0; i < t->indices.size(); i += 3) {
        const glm::vec3 a = t->positions[t->indices[i]], b = t->positions[t->indices[i + 1]],
                        c = t->positions[t->indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const glm::vec3 mid = (a + b + c) / 3.0f;
        const float fromAxis = glm::length(glm::vec2(mid.y, mid.z));
        if (glm::length(n) < 1e-8f || std::abs(mid.x) > 0.99f)
            continue;  // end rings
        // Wall faces point away from the axis outside and toward it in the bore.
        const float outward = glm::dot(n, glm::vec3(0, mid.y, mid.z));
        if (fromAxis < 0.4f) {
            ++bore;
            EXPECT_LT(outward, 0.0f);
        } else {
            EXPECT_GT(outward, 0.0f);
        }
        EXPECT_GE(glm::dot(t->normals[t->indices[i]], n), -1e-5f);
    }
    EXPECT_GT(bore, 0);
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

// Far away a wheel is drawn as an eight-sided tyre: the same size, facing out, far fewer
// triangles, and a detail figure no smaller than what it leaves out (the octagon's gap to the
// round, the hubs' stand-out).
TEST(MeshGenerators, WheelCarriesAnEightSidedStandInForTheDistance) {
    auto w = meshgen::wheel(0.5f, 0.4f, 16);
    ASSERT_TRUE(w->distant);
    const Mesh& far = *w->distant;
    EXPECT_EQ(w->distantFor, w->revision);
    EXPECT_EQ(far.indices.size() / 3, 8u * 4u) << "eight sides, two cap triangles each side";
    glm::vec3 lo, hi;
    far.bounds(lo, hi);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hi.x, 0.2f, 1e-4f);
    expectClosedOutward(far, {0, 0, 0});
    EXPECT_GE(w->distantDetail, 0.5f * (1.0f - std::cos(glm::radians(22.5f))) - 1e-5f);
    EXPECT_GE(w->distantDetail, 0.4f * 0.06f - 1e-5f);
    EXPECT_FALSE(meshgen::wheel(0.5f, 0.4f, 8)->distant) << "nothing cheaper to stand in";
}

}  // namespace
