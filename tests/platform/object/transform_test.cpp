// World poses are kept between reads: every write that moves an object in the world, its own,
// an ancestor's or a change of parent, must show at the next read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// The pose worked out from the local values alone, without any kept answer.
struct Expected {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};
Expected fromLocals(const Transform& t) {
    Expected e{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        e.position = p->localPosition() + p->localRotation() * (p->localScale() * e.position);
        e.rotation = glm::normalize(p->localRotation() * e.rotation);
        e.scale = p->localScale() * e.scale;
    }
    return e;
}

void expectPose(const Transform& t, const char* what) {
    const Expected e = fromLocals(t);
    EXPECT_NEAR(glm::length(t.position() - e.position), 0.0f, 1e-4f) << what;
    EXPECT_NEAR(glm::abs(glm::dot(t.rotation(), e.rotation)), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::length(t.lossyScale() - e.scale), 0.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::length(t.forward() - e.rotation * glm::vec3(0, 0, 1)), 0.0f, 1e-5f) << what;
}

TEST(Transform, KeptWorldPoseFollowsEveryWriteUpTheChain) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& town = world.createObject("Town");
    GameObject& block = world.createObject("Block");
    GameObject& house = world.createObject("House");
    GameObject& yard = world.createObject("Yard");
    block.transform().setParent(&town.transform(), false);
    house.transform().setParent(&block.transform(), false);
    house.transform().setLocalPosition({1, 2, 3});
    house.transform().setLocalEulerAngles({0, 30, 0});
    Transform& t = house.transform();
    expectPose(t, "built");

    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"own position", [&] { t.setLocalPosition({4, 0, -2}); }},
        {"own rotation", [&] { t.setLocalRotation(glm::angleAxis(0.7f, glm::vec3(1, 0, 0))); }},
        {"own scale", [&] { t.setLocalScale({2, 1, 3}); }},
        {"parent moved", [&] { block.transform().setLocalPosition({10, 0, 0}); }},
        {"parent turned", [&] { block.transform().setLocalEulerAngles({0, 90, 0}); }},
        {"root scaled", [&] { town.transform().setLocalScale({0.5f, 2, 1}); }},
        {"root moved in world space", [&] { town.transform().setPosition({-3, 1, 7}); }},
        {"new parent, local values kept", [&] { t.setParent(&yard.transform(), false); }},
        {"new parent's root moved", [&] { yard.transform().setLocalPosition({0, 5, 0}); }},
        {"back under the block, world pose kept", [&] { t.setParent(&block.transform(), true); }},
        {"made a root", [&] { t.setParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        (void)t.position();  // a kept answer exists before each write
        c.write();
        expectPose(t, c.what);
    }
}

TEST(Transform, TreeRevisionMovesOnlyWithAWriteInThatTree) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& town = world.createObject("Town");
    GameObject& kerb = world.createObject("Kerb");
    kerb.transform().setParent(&town.transform(), false);
    GameObject& car = world.createObject("Car");

    const std::uint64_t still = kerb.transform().treeRevision();
    EXPECT_EQ(town.transform().treeRevision(), still);
    car.transform().setPosition({1, 0, 0});
    EXPECT_EQ(kerb.transform().treeRevision(), still) << "another tree moved";

    kerb.transform().setLocalScale({1, 2, 1});
    EXPECT_GT(town.transform().treeRevision(), still) << "a leaf of the tree was written";

    // A leaf taken into a tree brings its news with it, and a tree taken in moves the new one.
    const std::uint64_t before = town.transform().treeRevision();
    car.transform().setParent(&kerb.transform(), false);
    EXPECT_GT(town.transform().treeRevision(), before);
    EXPECT_GT(kerb.transform().chainRevision(), still);
}

// A child leaves its parent when it is destroyed: code that reads its pose on the way out
// sees where it was left, as a root.
glm::vec3 g_seenOnDisable{0.0f};
struct PoseOnDisable : Behaviour {
    void onDisable() override { g_seenOnDisable = transform().position(); }
};

TEST(Transform, DestroyedChildReadsItsPoseAsARoot) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& truck = world.createObject("Truck");
    truck.transform().setPosition({100, 0, 0});
    GameObject& crate = world.createObject("Crate");
    crate.transform().setParent(&truck.transform(), false);
    crate.transform().setLocalPosition({0, 2, 0});
    crate.addComponent<PoseOnDisable>();
    EXPECT_EQ(crate.transform().position(), glm::vec3(100, 2, 0));
    world.destroy(crate);
    world.flushDestroys();
    EXPECT_EQ(g_seenOnDisable, glm::vec3(0, 2, 0));
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// Every step of the chain worked out in full, as points always were.
glm::vec3 fullTransformPoint(const Transform& t, glm::vec3 p) {
    for (const Transform* at = &t; at; at = at->parent())
        p = at->localPosition() + at->localRotation() * (at->localScale() * p);
    return p;
}

glm::vec3 fullInverseTransformPoint(const Transform& t, glm::vec3 p) {
    std::vector<const Transform*> chain;
    for (const Transform* at = &t; at; at = at->parent())
        chain.push_back(at);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& at = **it;
        const glm::vec3 u = glm::inverse(at.localRotation()) * (p - at.localPosition());
        p = {safeDiv(u.x, at.localScale().x), safeDiv(u.y, at.localScale().y),
             safeDiv(u.z, at.localScale().z)};
    }
    return p;
}

bool sameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The shortcuts through groups at the origin and through an object's own origin must give
// the very bits of the full working: traces are compared byte for byte.
TEST(Transform, PointsThroughTheOriginAndIdentityGroupsKeepEveryBit) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& group = world.createObject("Group");  // at the identity
    GameObject& car = world.createObject("Car");
    car.transform().setParent(&group.transform(), false);
    GameObject& body = world.createObject("Body");
    body.transform().setParent(&car.transform(), false);
    GameObject& loose = world.createObject("Loose");  // a root placed as the body
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        glm::vec3 carAt, bodyAt;
        glm::vec3 point;
    };
    const Case cases[] = {
        {"plain", {3.5f, 0.25f, -7.0f}, {0.0f, 1.7f, 0.0f}, {0.2f, -0.4f, 1.25f}},
        {"origin", {3.5f, 0.25f, -7.0f}, {0.0f, 1.7f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"origin, -0 offset", {3.5f, 0.25f, -7.0f}, {-0.0f, 1.7f, 0.0f}, {0.0f, -0.0f, 0.0f}},
        {"a zero coordinate", {-0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 1.0f}},
        {"infinite", {1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, {inf, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        car.transform().setLocalPosition(c.carAt);
        car.transform().setLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.1f, 1, 0))));
        body.transform().setLocalPosition(c.bodyAt);
        loose.transform().setLocalPosition(c.bodyAt);
        for (const Transform* t : {&group.transform(), &car.transform(), &body.transform(),
                                   &loose.transform()}) {
            const glm::vec3 full = fullTransformPoint(*t, c.point);
            EXPECT_TRUE(sameBits(t->transformPoint(c.point), full)) << c.what;
            if (c.point == glm::vec3(0.0f)) {
                t->position();  // kept, then used by the origin's shortcut
                EXPECT_TRUE(sameBits(t->transformPoint(c.point), full)) << c.what << " kept";
            }
            EXPECT_TRUE(sameBits(t->inverseTransformPoint(c.point),
                                 fullInverseTransformPoint(*t, c.point)))
                << c.what;
        }
    }
}

}  // namespace
}  // namespace dd
