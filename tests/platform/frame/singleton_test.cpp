// Game-wide components: the first instance kept, the newest taken, or made on first use.
#include <gtest/gtest.h>

#include "platform/frame/singleton.h"
#include "platform/object/type_registry.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

struct First : Behaviour {
    void awake() override { Singleton<First>::keepFirst(*this); }
    void onDestroy() override { Singleton<First>::release(*this); }
};
struct Newest : Behaviour {
    void awake() override { Singleton<Newest>::takeNewest(*this); }
    void onDestroy() override { Singleton<Newest>::release(*this); }
};
struct Lazy : Behaviour {};

const Register<First> registerFirst("TestKeepFirst", [](auto&) {});
const Register<Newest> registerNewest("TestTakeNewest", [](auto&) {});

TEST(Singleton, KeepFirstAndTakeNewestAcrossSceneLoads) {
    test::EngineFixture fx;
    const char* scene = R"({ "objects": [
        { "name": "F", "components": [ { "type": "TestKeepFirst" } ] },
        { "name": "N", "components": [ { "type": "TestTakeNewest" } ] } ] })";
    fx.writeScene("MainMenu", scene);
    fx.writeScene("GamePlay", scene);
    ASSERT_TRUE(fx.engine().scenes().loadNow("MainMenu"));
    First* first = Singleton<First>::get();
    Newest* newestBefore = Singleton<Newest>::get();
    ASSERT_TRUE(first && newestBefore);

    fx.engine().scenes().load("GamePlay");
    fx.frames(2);
    EXPECT_EQ(Singleton<First>::get(), first) << "the later copy destroyed itself";
    EXPECT_EQ(fx.world().findObjectsOfType<First>().size(), 1u);
    Newest* newestAfter = Singleton<Newest>::get();
    ASSERT_NE(newestAfter, nullptr);
    EXPECT_NE(newestAfter, newestBefore);
    EXPECT_EQ(fx.world().findObjectsOfType<Newest>().size(), 2u)
        << "the older one survives, no longer the instance";
}

TEST(Singleton, CreatedOnFirstUseFindsOrMakesOne) {
    test::EngineFixture fx;
    Lazy& placed = fx.world().createObject("placed").addComponent<Lazy>();
    EXPECT_EQ(&Singleton<Lazy>::createdOnFirstUse("_lazy"), &placed);
    EXPECT_FALSE(placed.gameObject().survivesLoad()) << "a found one is not marked to survive";
    fx.world().destroy(placed.gameObject());
    fx.frames(1);
    Lazy& made = Singleton<Lazy>::createdOnFirstUse("_lazy");
    EXPECT_EQ(made.gameObject().name(), "_lazy");
    EXPECT_TRUE(made.gameObject().survivesLoad());
    EXPECT_EQ(&Singleton<Lazy>::createdOnFirstUse("_lazy"), &made);
}

}  // namespace
}  // namespace dd
