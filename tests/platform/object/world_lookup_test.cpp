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
        // Asked twice: the first look-up after a change walks the town, the next one reads
        // the index of names, tags and holders of a type.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(world.findObjectOfType<Marker>(), c.markerFound ? marker : nullptr)
                << c.change << ask;
            EXPECT_EQ(world.findAllWithTag("Target").size(), c.tagged) << c.change << ask;
            EXPECT_EQ(world.find("Child"), c.childActive ? &child : nullptr) << c.change << ask;
        }
        const auto active = world.activeObjects();
        EXPECT_EQ(std::count(active.begin(), active.end(), &child), c.childActive ? 1 : 0) << c.change;
    }
}

TEST(WorldLookup, NamesAndTagsFollowRenamesAndTheFirstActiveInOrderWins) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& first = world.createObject("Lamp");
    GameObject& second = world.createObject("Lamp");
    second.setTag("Lit");
    for (int ask = 0; ask < 2; ++ask)
        ASSERT_EQ(world.find("Lamp"), &first);
    first.setActive(false);
    EXPECT_EQ(world.find("Lamp"), &second);
    first.setActive(true);
    EXPECT_EQ(world.find("Lamp"), &first);
    first.setName("Bulb");
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(world.find("Lamp"), &second) << ask;
        EXPECT_EQ(world.find("Bulb"), &first) << ask;
        EXPECT_EQ(world.findWithTag("Lit"), &second) << ask;
    }
}

// A parent that looks for its child while it is being switched off: the child's own flag is
// not passed down yet, but the walks over active objects never reach it.
struct AsksForChildWhenDisabled : Behaviour {
    GameObject* seen = reinterpret_cast<GameObject*>(1);
    void onDisable() override { seen = gameObject().world().find("Inner"); }
};

TEST(WorldLookup, AnObjectUnderAParentBeingSwitchedOffIsNotFound) {
    test::EngineFixture fx;
    World& world = fx.world();
    GameObject& outer = world.createObject("Outer");
    GameObject& inner = world.createObject("Inner");
    inner.transform().setParent(&outer.transform());
    auto& asks = outer.addComponent<AsksForChildWhenDisabled>();
    for (int ask = 0; ask < 2; ++ask)
        ASSERT_EQ(world.find("Inner"), &inner);  // the index is built
    outer.setActive(false);
    EXPECT_EQ(asks.seen, nullptr);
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
