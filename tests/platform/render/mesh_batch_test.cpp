// A mesh batch draws a subtree's plain meshes as one lit and one unlit mesh, keeps moving and
// textured parts apart, and merges again when a part is dented, recoloured or hidden.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/scene_components.h"
#include "platform/render/scene_gather.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

struct Bodywork {
    test::EngineFixture fx;
    GameObject* root = nullptr;
    MeshRenderer *cab = nullptr, *lamp = nullptr, *wheel = nullptr, *decal = nullptr;
    MeshBatch* batch = nullptr;

    MeshRenderer& part(const char* name, glm::vec3 at, Transform& parent, Color color) {
        GameObject& o = fx.world().createObject(name);
        o.transform().setParent(&parent, false);
        o.transform().setLocalPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.size = {1, 1, 1};
        r.color = color;
        return r;
    }

    Bodywork() {
        root = &fx.world().createObject("Looks");
        root->transform().setLocalPosition({10, 0, 0});
        cab = &part("Cab", {0, 2, 0}, root->transform(), Color{1, 0, 0, 1});
        lamp = &part("Lamp", {0, 1, -3}, root->transform(), Color{1, 1, 0, 1});
        lamp->unlit = true;
        wheel = &part("Wheel", {1, 0, 2}, root->transform(), Color{0, 0, 0, 1});
        decal = &part("Decal", {0, 3, 0}, cab->transform(), Color{1, 1, 1, 1});
        decal->texture = "2D/GamePlay/Life";
        batch = &root->addComponent<MeshBatch>();
        batch->exclude = {ObjectRef(&wheel->gameObject())};
        fx.frames(1);
    }
};

TEST(MeshBatch, MergesPlainPartsIntoALitAndAnUnlitMeshAndLeavesTheRestAlone) {
    Bodywork b;
    EXPECT_EQ(b.batch->partCount(), 2u);
    EXPECT_FALSE(b.cab->enabled());
    EXPECT_FALSE(b.lamp->enabled());
    EXPECT_TRUE(b.wheel->enabled()) << "moving part";
    EXPECT_TRUE(b.decal->enabled()) << "textured part";

    MeshPtr lit, unlit, shadow;
    b.batch->meshes(lit, unlit, shadow);
    EXPECT_EQ(shadow, nullptr) << "casts no shadow unless asked";
    ASSERT_TRUE(lit && unlit);
    const MeshPtr box = b.cab->currentMesh();
    ASSERT_EQ(lit->positions.size(), box->positions.size());
    EXPECT_EQ(lit->indices, box->indices);
    // In the batch's own space: the cab's box sits 2 m up, coloured red.
    glm::vec3 lo, hi;
    lit->bounds(lo, hi);
    EXPECT_NEAR(lo.y, 1.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 2.5f, 1e-5f);
    EXPECT_EQ(lit->colors[0], glm::vec4(1, 0, 0, 1));
    unlit->bounds(lo, hi);
    EXPECT_NEAR(lo.z, -3.5f, 1e-5f);

    // The frame shows the two merged meshes, the wheel and the decal: four draws, not five.
    render::RenderList list;
    render::gather(b.fx.world(), list);
    ASSERT_EQ(list.meshes.size(), 4u);
    int merged = 0;
    for (const auto& d : list.meshes) {
        if (d.mesh == lit || d.mesh == unlit) {
            ++merged;
            EXPECT_NEAR(d.model[3].x, 10.0f, 1e-5f) << "drawn where the batch stands";
            EXPECT_EQ(d.unlit, d.mesh == unlit);
        }
    }
    EXPECT_EQ(merged, 2);
}

TEST(MeshBatch, MergesAgainWhenAPartIsDentedRecolouredOrHidden) {
    Bodywork b;
    MeshPtr lit, unlit, again, shadow;
    b.batch->meshes(lit, unlit, shadow);
    b.batch->meshes(again, unlit, shadow);
    EXPECT_EQ(again, lit) << "nothing changed, nothing merged";

    // A dent: the part's mesh replaced by an edited copy, as the damage effect does.
    auto dented = std::make_shared<Mesh>(*b.cab->currentMesh());
    dented->positions[0].y += 0.5f;
    dented->markChanged();
    b.cab->setMesh(dented);
    b.batch->meshes(again, unlit, shadow);
    ASSERT_NE(again, lit);
    EXPECT_FLOAT_EQ(again->positions[0].y, lit->positions[0].y + 0.5f);

    b.cab->color = Color{0, 1, 0, 1};
    b.batch->castShadow = true;
    b.batch->meshes(lit, unlit, shadow);
    EXPECT_EQ(lit->colors[0], glm::vec4(0, 1, 0, 1));
    // The shadow takes the boxes of the lit parts half a metre or more across: the 1 m cab,
    // not the lamp.
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->indices.size(), 36u);

    b.cab->gameObject().setActive(false);
    b.batch->meshes(lit, unlit, shadow);
    EXPECT_EQ(lit, nullptr) << "no lit part left to draw";
    EXPECT_NE(unlit, nullptr);
}

}  // namespace
}  // namespace dd
