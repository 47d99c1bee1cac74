// The triangles of a big mesh that can face the eye: the ones in front, the ones just behind
// (so a selection outlasts small moves of the eye), never the ones well behind.
#include <gtest/gtest.h>

#include "platform/render/facing_triangles.h"
#include "platform/render/mesh_generators.h"

namespace {

using namespace dd;

// Outward normals of the selected triangles (box faces: one per face, twice).
std::vector<glm::vec3> selectedNormals(const Mesh& m, const std::vector<std::uint32_t>& idx) {
    std::vector<glm::vec3> out;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = m.positions[idx[i]], b = m.positions[idx[i + 1]],
                        c = m.positions[idx[i + 2]];
        out.push_back(glm::round(glm::normalize(glm::cross(b - a, c - a))));
    }
    return out;
}

TEST(FacingTriangles, KeepsTheFacesTheEyeIsInFrontOfOrJustBehind) {
    const MeshPtr box = meshgen::box({10, 10, 10});  // faces 5 m from the centre
    render::FacingTriangles facing;
    facing.reset(box->positions, box->indices);
    ASSERT_EQ(facing.triangles(), 12u);
    const float m = render::FacingTriangles::kMargin;
    struct Case {
        glm::vec3 eye;
        std::vector<glm::vec3> faces;  // the faces kept
    };
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const std::vector<Case> cases = {
        {{0, 0, 20}, {z}},                // straight ahead of one face
        {{5 - m * 0.5f, 0, 20}, {z, x}},  // just behind the +x face's plane
        {{5 - m * 1.5f, 0, 20}, {z}},     // well behind it
        {{8, 8, 8}, {x, y, z}},           // off a corner
        {{0, 0, 5 - m * 0.5f}, {z}},      // inside, just behind one face
    };
    for (const Case& c : cases) {
        std::vector<glm::vec3> got = selectedNormals(*box, facing.select(c.eye));
        ASSERT_EQ(got.size(), c.faces.size() * 2) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
        for (const glm::vec3& f : c.faces) {
            EXPECT_EQ(std::count(got.begin(), got.end(), f), 2) << "face " << f.x << f.y << f.z;
        }
    }
}

TEST(FacingTriangles, SelectionHoldsUntilTheEyeMovesFartherThanTheMargin) {
    const MeshPtr box = meshgen::box({10, 10, 10});
    render::FacingTriangles facing;
    facing.reset(box->positions, box->indices);
    const glm::vec3 eye(0, 0, 20);
    EXPECT_FALSE(facing.holdsFor(eye)) << "nothing selected yet";
    facing.select(eye);
    const float m = render::FacingTriangles::kMargin;
    EXPECT_TRUE(facing.holdsFor(eye + glm::vec3(m * 0.99f, 0, 0)));
    EXPECT_FALSE(facing.holdsFor(eye + glm::vec3(0, m * 1.01f, 0)));
    facing.reset(box->positions, box->indices);
    EXPECT_FALSE(facing.holdsFor(eye)) << "a new mesh needs a new selection";
}

}  // namespace
