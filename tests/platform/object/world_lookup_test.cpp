// The world's look-ups keep their answers between changes of the hierarchy: every change that
// can alter an answer must be seen by the next look-up, in the same frame.
#include <gtest/gtest.h>

#include <functional>

#include "platform/object/game_object.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

struct Marker : Behaviour {};

Marker* g_seen = nullptr;

// A marker that looks for markers while it is being destroyed, as a component tidying up might.
struct AsksWhenDestroyed : Marker {
    void onDestroy() override { g_seen = gameObject().world().findObjectOfType<Marker>(); }
};

TEST(WorldLookup, AnswersFollowEveryChangeOfTheHierarchy) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& parent = world.createObject("Parent");
    GameObject& child = world.createObject("Child");
    child.transform().setParent(&parent.transform());
    Marker* marker = &child.addComponent<Marker>();
    child.setTag("Target");
    // Asked first, so that each change below meets a kept answer.
    ASSERT_EQ(world.findObjectOfType<Marker>(), marker);
    ASSERT_EQ(world.findAllWithTag("Target").size(), 1u);

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool markerFound;
        std::size_t tagged;
        bool childActive;
    };
    const Case cases[] = {
        {"parent switched off", [&] { parent.setActive(false); }, false, 0, false},
        {"parent switched on", [&] { parent.setActive(true); }, true, 1, true},
        {"retagged", [&] { child.setTag("Other"); }, true, 0, true},
        {"tag back", [&] { child.setTag("Target"); }, true, 1, true},
        {"moved under an inactive root",
         [&] {
             GameObject& off = world.createObject("Off");
             off.setActive(false);
             child.transform().setParent(&off.transform());
         },
         false, 0, false},
        {"back under the parent", [&] { child.transform().setParent(&parent.transform()); }, true,
         1, true},
        {"marker destroyed",
         [&] {
             world.destroy(*marker);
             fx.frames(1);
         },
         false, 1, true},
        {"a new marker", [&] { marker = &parent.addComponent<Marker>(); }, true, 1, true},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(world.findObjectOfType<Marker>(), c.markerFound ? marker : nullptr) << c.change;
        EXPECT_EQ(world.findAllWithTag("Target").size(), c.tagged) << c.change;
        const auto active = world.activeObjects();
        EXPECT_EQ(std::count(active.begin(), active.end(), &child), c.childActive ? 1 : 0) << c.change;
    }
}

TEST(WorldLookup, ComponentBeingDestroyedIsNotFoundFromItsOnDestroy) {
    test::EngineFixture fx;
    GameObject& o = fx.world().createObject("A");
    auto& asks = o.addComponent<AsksWhenDestroyed>();
    ASSERT_EQ(fx.world().findObjectOfType<Marker>(), &asks);
    g_seen = &asks;
    fx.world().destroy(asks);
    fx.frames(1);
    EXPECT_EQ(g_seen, nullptr);
}

}  // namespace
}  // namespace dd
