#include <gtest/gtest.h>

#include "platform/render/scene_components.h"
#include "vehicle/skidmarks.h"
#include "vehicle/vehicle_damage.h"
#include "vehicle_test_scene.h"

namespace dd {
namespace {

using testing::TruckScene;

TEST(Skidmarks, ASlideOfThreeStepsMakesOneStripOfTwoSegments) {
    TruckScene s;
    GameObject& o = s.engine.world().createObject("Skidmarks");
    o.addComponent<MeshRenderer>();
    auto& marks = o.addComponent<Skidmarks>();
    s.steps(2);
    int last = -1;
    for (int i = 0; i < 3; ++i) {
        last = marks.AddSkidMark({0, 0, i * 1.0f}, {0, 1, 0}, 0.8f * 0.5f, last);
    }
    EXPECT_EQ(marks.skidmarks[0].lastIndex, -1);
    EXPECT_EQ(marks.skidmarks[2].lastIndex, 1);
    // The first point takes the strip's edges from the second.
    EXPECT_NEAR(glm::length(marks.skidmarks[0].posl - marks.skidmarks[0].posr), 0.275f, 1e-5f);
    s.steps(2);  // the frame after rebuilds the mesh
    MeshPtr mesh = o.getComponent<MeshRenderer>()->currentMesh();
    ASSERT_EQ(mesh->positions.size(), 8u);
    ASSERT_EQ(mesh->indices.size(), 12u);
    EXPECT_FLOAT_EQ(mesh->colors[3].a, 0.4f);
    EXPECT_EQ(mesh->indices[0], 0u);
    EXPECT_EQ(mesh->indices[1], 2u);
    EXPECT_EQ(mesh->indices[2], 1u);
    EXPECT_NEAR(mesh->positions[2].y, 0.02f, 1e-6f);  // lifted by groundOffset
    EXPECT_EQ(marks.AddSkidMark({0, 0, 0}, {0, 1, 0}, -0.1f, -1), -1);
    // The frame step equipped the truck's wheels with their emitters.
    for (const WheelComponent& w : s.vc->wheels) {
        EXPECT_NE(w.collider->gameObject().getComponent<WheelSkidmarks>(), nullptr);
    }
}

TEST(Skidmarks, StripsStartAndEndWithTheSlip) {
    TruckScene s;
    GameObject& o = s.engine.world().createObject("Skidmarks");
    o.addComponent<MeshRenderer>();
    auto& marks = o.addComponent<Skidmarks>();
    s.steps(3);
    WheelSkidmarks* emitter = s.vc->wheels[2].collider->gameObject().getComponent<WheelSkidmarks>();
    ASSERT_NE(emitter, nullptr);
    // Push the standing truck sideways: its tyres slide, then grip again.
    s.truck->getComponent<Rigidbody>()->setVelocity({3.0f, 0, 0});
    // The emitter reads the slide of the step before its own.
    s.steps(2);
    EXPECT_GT(marks.numMarks, 0);
    s.steps(200);
    EXPECT_EQ(emitter->lastSkidmark, -1);
    // The next slide starts a new strip.
    const int before = marks.numMarks;
    s.truck->getComponent<Rigidbody>()->setVelocity({-3.0f, 0, 0});
    s.steps(2);
    ASSERT_GT(marks.numMarks, before);
    EXPECT_EQ(marks.skidmarks[static_cast<std::size_t>(before)].lastIndex, -1);
}

TEST(VehicleDamage, DentsFallOffWithDistanceAndSpareTheCentre) {
    TruckScene s;
    auto* damage = s.truck->getComponent<VehicleDamage>();
    ASSERT_NE(damage, nullptr);
    s.steps(2);
    GameObject* body = &s.truck->transform().find("Body")->gameObject();
    auto* renderer = body->getComponent<MeshRenderer>();
    const std::vector<glm::vec3> before = renderer->currentMesh()->positions;
    // A hit near the vehicle's origin does not dent.
    Collision near;
    near.contactCount = 1;
    near.contacts[0].point = s.truck->transform().position() + glm::vec3(0, 0, 2);
    near.contacts[0].normal = {0, 0, -1};
    near.relativeVelocity = {0, 0, 40};
    damage->onCollisionEnter(near);
    EXPECT_EQ(renderer->currentMesh()->positions, before);
    // Full force at a corner vertex: that vertex stays (no push direction), near ones move
    // by up to maxMoveDelta, far ones stay.
    const glm::vec3 corner = body->transform().position() + before[0];
    damage->OnMeshForce(corner, 1.0f);
    const auto& after = renderer->currentMesh()->positions;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const float d = glm::length(body->transform().position() + before[i] - corner);
        const float moved = glm::length(after[i] - before[i]);
        if (d < 1e-5f || d >= damage->demolutionRange) {
            EXPECT_EQ(moved, 0.0f) << i;
        } else {
            EXPECT_LE(moved, damage->maxMoveDelta * (1.0f - d * d / 0.25f) + 1e-4f) << i;
        }
    }
}

}  // namespace
}  // namespace dd
