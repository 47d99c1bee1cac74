// Game-wide components: the first instance kept, the newest taken, or made on first use, one
// per engine.
#include <gtest/gtest.h>

#include "platform/frame/singleton.h"
#include "platform/object/type_registry.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// A later copy that wakes while an instance exists is destroyed, and the first stays.
struct First : Behaviour {
    void awake() override { Singleton<First>::keepFirst(*this); }
};
// Each copy that wakes becomes the instance; the one before it is left alive.
struct Newest : Behaviour {
    void awake() override { Singleton<Newest>::takeNewest(*this); }
};
// Does not announce itself on waking, so it has to be looked up or made by `createdOnFirstUse`.
struct Lazy : Behaviour {};

// The names are those the scene text below gives as component types.
const Register<First> registerFirst("TestKeepFirst", [](auto&) {});
const Register<Newest> registerNewest("TestTakeNewest", [](auto&) {});

TEST(Singleton, KeepFirstAndTakeNewestAcrossSceneLoads) {
    test::EngineFixture fx;
    // Both scenes hold the same objects, so the second load brings a second copy of each.
    const char* scene = R"({ "objects": [
        { "name": "F", "components": [ { "type": "TestKeepFirst" } ] },
        { "name": "N", "components": [ { "type": "TestTakeNewest" } ] } ] })";
    fx.writeScene("MainMenu", scene);
    fx.writeScene("GamePlay", scene);
    // The instances are there as soon as this returns, while `load` below needs frames to take
    // effect.
    ASSERT_TRUE(fx.engine().scenes().loadNow("MainMenu"));
    First* first = Singleton<First>::get(fx.world());
    Newest* newestBefore = Singleton<Newest>::get(fx.world());
    ASSERT_TRUE(first && newestBefore);

    fx.engine().scenes().load("GamePlay");
    fx.frames(2);
    EXPECT_EQ(Singleton<First>::get(fx.world()), first) << "the later copy destroyed itself";
    EXPECT_EQ(fx.world().findObjectsOfType<First>().size(), 1u);
    Newest* newestAfter = Singleton<Newest>::get(fx.world());
    ASSERT_NE(newestAfter, nullptr);
    // The older one is still alive, as the count of 2 shows, so a reused address cannot confuse
    // this comparison.
    EXPECT_NE(newestAfter, newestBefore);
    EXPECT_EQ(fx.world().findObjectsOfType<Newest>().size(), 2u)
        << "the older one survives, no longer the instance";

    fx.world().destroy(first->gameObject());
    // Destruction waits for the end of the frame, so the instance is looked up only after one has
    // run.
    fx.frames(1);
    EXPECT_EQ(Singleton<First>::get(fx.world()), nullptr) << "a destroyed instance is gone";
}

TEST(Singleton, EachEngineHasItsOwnInstance) {
    test::EngineFixture one;
    test::EngineFixture two;
    // `awake` runs inside `addComponent` on an active object, so the instance is set without a
    // frame.
    First& inOne = one.world().createObject("F").addComponent<First>();
    EXPECT_EQ(Singleton<First>::get(two.world()), nullptr) << "the other engine has none yet";
    First& inTwo = two.world().createObject("F").addComponent<First>();
    // Gives a wrongly requested destroy the frame it needs to take effect before the checks.
    two.frames(1);
    EXPECT_EQ(Singleton<First>::get(one.world()), &inOne);
    EXPECT_EQ(Singleton<First>::get(two.world()), &inTwo) << "not destroyed as a second copy";
    EXPECT_EQ(&Singleton<Lazy>::createdOnFirstUse(one.world(), "_lazy").gameObject().world(),
              &one.world());
    // `get` only looks: it makes nothing, and the one made in the other world is not found here.
    EXPECT_EQ(Singleton<Lazy>::get(two.world()), nullptr);
}

TEST(Singleton, CreatedOnFirstUseFindsOrMakesOne) {
    test::EngineFixture fx;
    Lazy& placed = fx.world().createObject("placed").addComponent<Lazy>();
    EXPECT_EQ(&Singleton<Lazy>::createdOnFirstUse(fx.world(), "_lazy"), &placed);
    EXPECT_FALSE(placed.gameObject().survivesLoad()) << "a found one is not marked to survive";
    fx.world().destroy(placed.gameObject());
    // Without this frame the placed one would still be waiting to be destroyed when the next call
    // looks for one.
    fx.frames(1);
    Lazy& made = Singleton<Lazy>::createdOnFirstUse(fx.world(), "_lazy");
    EXPECT_EQ(made.gameObject().name(), "_lazy");
    EXPECT_TRUE(made.gameObject().survivesLoad());
    // A repeated call returns the one already made instead of adding another.
    EXPECT_EQ(&Singleton<Lazy>::createdOnFirstUse(fx.world(), "_lazy"), &made);
}

}  // namespace
}  // namespace dd
