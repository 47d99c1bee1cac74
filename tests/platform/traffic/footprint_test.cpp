// A kept footprint is always the one worked out afresh: after the box moves, turns, is resized
// or moved within its vehicle, and after its parent moves, turns or is scaled.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/traffic/footprint.h"
#include "tests/support/test_support.h"

namespace {

class KeptFootprintTest : public ::testing::Test, public dd::test::EngineFixture {};

// Compares the raw bytes, so no tolerance can hide a slightly stale value; even 0.0 and -0.0 count
// as different. It goes field by field so that any padding inside the struct stays out of the
// result.
bool sameBits(const dd::traffic::Footprint& a, const dd::traffic::Footprint& b) {
    return std::memcmp(&a.centre, &b.centre, sizeof a.centre) == 0 &&
           std::memcmp(&a.forward, &b.forward, sizeof a.forward) == 0 &&
           std::memcmp(&a.halfLength, &b.halfLength, sizeof a.halfLength) == 0 &&
           std::memcmp(&a.halfWidth, &b.halfWidth, sizeof a.halfWidth) == 0;
}

TEST_F(KeptFootprintTest, IsTheFreshFootprintAfterEveryKindOfChange) {
    dd::GameObject& parent = world().createObject("Fleet");
    parent.transform().setPosition({3.0f, 0.0f, -7.0f});
    dd::GameObject& car = world().createObject("Car");
    car.transform().setParent(&parent.transform(), false);
    auto& box = car.addComponent<dd::BoxCollider>();
    box.size = {1.8f, 1.2f, 4.2f};
    // The centre sits 0.3 m off the car's origin along z, so turning the car also shifts the box's
    // middle and does not just change its direction.
    box.center = {0.0f, 0.9f, 0.3f};
    dd::Transform& t = car.transform();
    dd::Transform& p = parent.transform();
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up: each case starts from the state the one before left, so the parent turns
    // and scales with a car that is already turned and stretched. Reordering or removing a case
    // changes what the later ones test.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the car moves", [&] { t.setPosition(t.position() + glm::vec3(0.0f, 0.0f, 0.4f)); }},
        {"the car moves again", [&] { t.setPosition(t.position() + glm::vec3(0.1f, 0, 0.4f)); }},
        {"the car turns", [&] { t.setRotation(glm::angleAxis(0.3f, up)); }},
        {"the box grows", [&] { box.size.z = 5.0f; }},
        {"the box moves in the car", [&] { box.center.z = -0.5f; }},
        {"the car is scaled", [&] { t.setLocalScale({1.0f, 1.0f, 1.5f}); }},
        {"the parent moves", [&] { p.setPosition({-2.0f, 0.0f, 9.0f}); }},
        {"the parent turns", [&] { p.setRotation(glm::angleAxis(-1.1f, up)); }},
        {"the parent is scaled", [&] { p.setLocalScale({2.0f, 1.0f, 0.5f}); }},
        {"the car moves after all that", [&] { t.setLocalPosition({1.0f, 0.0f, 1.0f}); }},
    };
    // One object serves all the cases, since a new one per case would hold nothing old to return
    // by mistake. The "nothing" case fills it first.
    dd::traffic::KeptFootprint kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(sameBits(kept.of(box), dd::traffic::footprintOf(box)));
    }
}

}  // namespace
