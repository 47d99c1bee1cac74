#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/scene_components.h"
#include "vehicle/skidmarks.h"
#include "vehicle/vehicle_damage.h"
#include "vehicle_test_scene.h"

using namespace dd::vehicle;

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
    // The cab's shell: one of the truck's meshes (the collider boxes carry none).
    GameObject* body = &s.truck->transform().find("Looks/Cab/Shell")->gameObject();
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

// Every truck carries its crash sound. A hit more than 3 units from the origin plays it at
// colStrength / 200 and dents; a hit while it still sounds leaves the mesh alone; once it has
// ended the next hit dents again.
TEST(VehicleDamage, TheCrashSoundPlaysPerHitAndADentWaitsForItToEnd) {
    for (const char* prefab : {"prefabs/TruckLoader", "prefabs/CarTransporter", "prefabs/FuelTruck",
                               "prefabs/DumperTruck"}) {
        TruckScene s(prefab);
        auto* damage = s.truck->getComponent<VehicleDamage>();
        ASSERT_NE(damage, nullptr) << prefab;
        AudioSource* crash = damage->crashSound.get();
        ASSERT_NE(crash, nullptr) << prefab;
        ASSERT_FALSE(crash->clip.empty()) << prefab;
        s.steps(2);
        GameObject& body = s.truck->transform().find("Body")->gameObject();
        // The cab's shell reaches down to the body's front corners, where the hits land.
        auto* renderer =
            s.truck->transform().find("Looks/Cab/Shell")->gameObject().getComponent<MeshRenderer>();
        // Head-on at 30 m/s just inside a front corner of the body (the first at the right, the
        // others at the left, where the first dent moved nothing).
        const glm::vec3 half = 0.5f * body.getComponent<BoxCollider>()->size;
        auto hitAt = [&](float side) {
            Collision hit;
            hit.contactCount = 1;
            hit.contacts[0].point =
                body.transform().position() + glm::vec3(side * (half.x - 0.1f), half.y, half.z);
            hit.contacts[0].normal = {0, 0, -1};
            hit.relativeVelocity = {0, 0, -30};
            damage->onCollisionEnter(hit);
        };
        auto positions = [&] { return renderer->currentMesh()->positions; };
        const std::vector<glm::vec3> before = positions();
        hitAt(1.0f);
        ASSERT_GT(glm::length(damage->colPointToMe), 3.0f) << prefab;
        EXPECT_TRUE(crash->isPlaying()) << prefab;
        const float strength =
            30.0f * glm::dot(glm::vec3(0, 0, -1), glm::normalize(damage->colPointToMe));
        EXPECT_NEAR(crash->volume, strength / 200.0f, 1e-4f) << prefab;
        const std::vector<glm::vec3> dented = positions();
        EXPECT_TRUE(dented != before) << prefab;
        hitAt(-1.0f);  // still sounding
        EXPECT_TRUE(positions() == dented) << prefab;
        // Sources advance with the window's frames; this runs headless, so play it out here.
        crash->source().advance(crash->source().clip()->seconds() + 0.1);
        ASSERT_FALSE(crash->isPlaying()) << prefab;
        hitAt(-1.0f);
        EXPECT_TRUE(positions() != dented) << prefab;
        EXPECT_TRUE(crash->isPlaying()) << prefab;
    }
}

}  // namespace
}  // namespace dd
