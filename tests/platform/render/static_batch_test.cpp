// Static geometry merged at start: the parts' meshes end up in one mesh per cell with their
// colours baked in, their own renderers go off, bare parts are removed, and parts that other
// code may look up or that change (a tag, a collider, a lamp) stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_components.h"
#include "platform/render/scene_gather.h"
#include "platform/render/static_batch.h"
#include "platform/object/world.h"
#include "tests/support/test_support.h"

namespace {

using namespace dd;

TEST(StaticBatch, MergesStillPartsByCellAndLeavesTheRestAlone) {
    test::EngineFixture f;
    f.writeScene("Demo", R"({ "objects": [
      { "name": "Town", "components": [ { "type": "StaticBatch", "cellSize": 100 } ], "children": [
        { "name": "Bare", "position": [10, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [1, 1, 1], "color": "#ff0000" } ] },
        { "name": "Kerb", "tag": "SideWalk", "position": [20, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [2, 1, 1], "color": "#00ff00" },
                          { "type": "BoxCollider", "size": [2, 1, 1] } ] },
        { "name": "FarAway", "position": [250, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [1, 1, 1] } ] },
        { "name": "Lamp", "position": [30, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [1, 1, 1], "unlit": true },
                          { "type": "Light" } ] },
        { "name": "Sign", "position": [40, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [1, 1, 1], "texture": "2D/GamePlay/Panel" } ] },
        { "name": "Off", "active": false, "position": [50, 0, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [1, 1, 1] } ] }
      ] } ] })");
    ASSERT_TRUE(f.engine().scenes().loadNow("Demo"));
    f.frames(2);
    World& w = f.world();
    auto* batch = w.findByPath("/Town")->getComponent<StaticBatch>();
    EXPECT_EQ(batch->mergedParts(), 3);  // Bare, Kerb, FarAway
    EXPECT_EQ(w.findByPath("/Town/Bare"), nullptr) << "a bare part is not needed as an object";
    GameObject* kerb = w.findByPath("/Town/Kerb");
    ASSERT_NE(kerb, nullptr) << "a tagged part with a collider stays";
    EXPECT_FALSE(kerb->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(w.findByPath("/Town/Lamp")->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(w.findByPath("/Town/Sign")->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(w.findByPath("/Town/Off")->getComponent<MeshRenderer>()->enabled());

    GameObject* near = w.findByPath("/Town/Batch0_0");
    GameObject* far = w.findByPath("/Town/Batch2_0");
    ASSERT_TRUE(near && far);
    const MeshPtr mesh = near->getComponent<MeshRenderer>()->currentMesh();
    ASSERT_EQ(mesh->positions.size(), 48u);  // two boxes of 24 corners
    ASSERT_EQ(mesh->colors.size(), 48u);
    EXPECT_EQ(mesh->colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh->colors.back(), glm::vec4(0, 1, 0, 1));
    glm::vec3 lo, hi;
    mesh->bounds(lo, hi);
    EXPECT_NEAR(lo.x, 9.5f, 1e-4f);  // in place: the first box's left face
    EXPECT_NEAR(hi.x, 21.0f, 1e-4f);  // the kerb's right face
}

// Far away a cell is drawn without the faces too narrow to show there: a window band's thin
// reveals and a rail go, the wall and the band's face stay.
TEST(StaticBatch, CellsStandInForTheDistanceWithoutTheirNarrowFaces) {
    test::EngineFixture f;
    f.writeScene("Demo", R"({ "objects": [
      { "name": "Town", "components": [ { "type": "StaticBatch" } ], "children": [
        { "name": "Wall", "position": [10, 3, 10],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [8, 6, 0.5] } ] },
        { "name": "Windows", "position": [10, 3, 10.29], "rotation": [0, 90, 0],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [0.08, 1.2, 6] } ] },
        { "name": "Rail", "position": [10, 0.5, 20],
          "components": [ { "type": "MeshRenderer", "shape": "box", "size": [12, 0.08, 0.08] } ] }
      ] } ] })");
    ASSERT_TRUE(f.engine().scenes().loadNow("Demo"));
    f.frames(2);
    GameObject* cell = f.world().findByPath("/Town/Batch0_0");
    ASSERT_NE(cell, nullptr);
    const MeshPtr mesh = cell->getComponent<MeshRenderer>()->currentMesh();
    ASSERT_TRUE(mesh->distant);
    EXPECT_EQ(mesh->distantFor, mesh->revision);
    EXPECT_GE(mesh->distantDetail, 0.08f) << "it leaves out faces 8 cm across";
    const Mesh& far = *mesh->distant;
    EXPECT_EQ(mesh->indices.size() / 3, 36u);
    // The wall's six faces and the band's two broad ones.
    EXPECT_EQ(far.indices.size() / 3, 8u * 2u);
    EXPECT_EQ(far.positions.size(), 8u * 4u) << "only the corners the kept faces use";
    for (const glm::vec3& p : far.positions) {
        EXPECT_LT(p.z, 11.0f) << "nothing of the rail";
    }
}

// Parts that cast the sun's shadow (a building's body, a crown) are merged a second time into
// one shadow mesh per cell and ground height, gathered as a shadow-only draw on that ground; a
// shadow-only part is not drawn itself. A tree's blob shadow is drawn out along the sun.
TEST(StaticBatch, CastersShareAShadowMeshPerCellAndGround) {
    test::EngineFixture f;
    f.writeScene("Demo", R"({ "objects": [
      { "name": "Sun", "rotation": [45, 90, 0], "components": [ { "type": "Light", "lightType": "directional" } ] },
      { "name": "Town", "components": [ { "type": "StaticBatch" } ], "children": [
        { "name": "House", "position": [10, 4, 10], "components": [ { "type": "MeshRenderer", "shape": "box",
          "size": [8, 8, 8], "castShadow": true, "shadowGround": 0.19 } ] },
        { "name": "Shed", "position": [30, 1, 10], "components": [ { "type": "MeshRenderer", "shape": "box",
          "size": [2, 2, 2], "castShadow": true, "shadowGround": 0.19 } ] },
        { "name": "Outline", "position": [50, 1, 10], "components": [ { "type": "MeshRenderer", "shape": "box",
          "size": [2, 2, 2], "castShadow": true, "shadowOnly": true, "shadowGround": 0.19 } ] },
        { "name": "FieldShed", "position": [70, 1, 10], "components": [ { "type": "MeshRenderer", "shape": "box",
          "size": [2, 2, 2], "castShadow": true, "shadowGround": 0.04 } ] },
        { "name": "Wall", "position": [90, 1, 10], "components": [ { "type": "MeshRenderer", "shape": "box" } ] }
      ] },
      { "name": "Tree", "position": [10, 0, 40], "components": [ { "type": "BlobShadow", "size": [2, 2],
        "castHeight": 4 } ] }
    ] })");
    ASSERT_TRUE(f.engine().scenes().loadNow("Demo"));
    f.frames(2);
    render::RenderList list;
    render::gather(f.world(), list);
    std::vector<std::pair<float, std::size_t>> shadows;  // ground, triangles
    std::size_t drawn = 0;
    for (const auto& d : list.meshes) {
        if (d.shadowOnly) {
            EXPECT_TRUE(d.castsShadow);
            shadows.emplace_back(d.groundHeight, d.mesh->indices.size() / 3);
        } else {
            EXPECT_FALSE(d.castsShadow);
            drawn += d.mesh->indices.size() / 3;
        }
    }
    std::sort(shadows.begin(), shadows.end());
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_FLOAT_EQ(shadows[0].first, 0.04f);
    EXPECT_EQ(shadows[0].second, 12u) << "the field shed alone";
    EXPECT_FLOAT_EQ(shadows[1].first, 0.19f);
    EXPECT_EQ(shadows[1].second, 36u) << "house, shed and the shadow-only outline";
    EXPECT_EQ(drawn, 48u) << "house, shed, field shed and wall; not the outline";

    // The sun shines along +x 45 degrees down: the crown's middle 4 m up casts 4 m along, so
    // the blob reaches from 0.3 m behind the foot to 5 m beyond it.
    ASSERT_EQ(list.shadows.size(), 1u);
    const render::Shadow& blob = list.shadows[0];
    EXPECT_NEAR(blob.yawDegrees, 90.0f, 0.01f);
    EXPECT_NEAR(blob.halfExtents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(blob.halfExtents.y, 2.65f, 1e-4f);
    EXPECT_NEAR(blob.center.x, 10.0f + 2.35f, 1e-4f);
    EXPECT_NEAR(blob.center.z, 40.0f, 1e-4f);
}

}  // namespace
