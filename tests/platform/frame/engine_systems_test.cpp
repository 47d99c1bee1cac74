// The engine's own systems and their order, per-engine physics lists, handles that keep to
// their own world, and traces that keep to their own engine, with two engines alive at once.
#include <gtest/gtest.h>

#include "platform/analytics/analytics_client.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Each engine gets its own prefs file, named after it, so two engines alive in one temp directory
// don't share a database. The scenes directory is the same for both.
EngineOptions optionsIn(const test::TempDir& dir, const std::string& name) {
    EngineOptions o;
    o.prefsFile = (dir.path() / (name + ".sqlite")).string();
    o.scenesDir = dir.path().string();
    return o;
}

// Thirty of these frames are 0.5 s, which gives 25 physics steps of 0.02 s.
void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
        engine.frame(1.0 / 60.0);
}

// A front end that starts an analytics check in its first poll.
class Asker : public EngineSystem {
  public:
    explicit Asker(Engine& engine) : engine_(engine) {}
    void poll() override {
        if (asked_)
            return;
        // Set before the check starts, so a later poll cannot start a second one and overwrite the
        // recorded frame.
        asked_ = true;
        // The callback writes through `this`, so the system has to be alive when the answer
        // arrives. The engine it was added to holds it.
        engine_.analytics().checkAndFixDependencies(
            [this](int) { answeredInFrame = engine_.clock().frameCount; });
    }
    // Stays -1 until the answer arrives; the first frame counts as 1.
    long long answeredInFrame = -1;

  private:
    Engine& engine_;
    bool asked_ = false;
};

TEST(EngineSystems, FrontEndsPollBeforeTheEnginesOwnSystems) {
    test::TempDir dir;
    Engine engine(optionsIn(dir, "prefs"));
    EXPECT_EQ(engine.system<PhysicsSystem>(), &engine.physics());
    EXPECT_EQ(engine.system<AnalyticsClient>(), &engine.analytics());
    auto& asker = static_cast<Asker&>(engine.addSystem(std::make_unique<Asker>(engine)));
    // The second frame lets an answer that comes one frame late show up as 2 instead of leaving
    // -1.
    frames(engine, 2);
    // Analytics polls after the front end, so the check it started completes in that frame.
    EXPECT_EQ(asker.answeredInFrame, 1);
}

GameObject& fallingBox(World& world) {
    GameObject& box = world.createObject("Box");
    box.transform().setPosition({0, 10, 0});
    box.addComponent<Rigidbody>();
    box.addComponent<BoxCollider>();
    return box;
}

TEST(EngineSystems, PhysicsComponentsBelongToTheEngineOfTheirWorld) {
    test::TempDir dir;
    Engine first(optionsIn(dir, "first"));
    Engine second(optionsIn(dir, "second"));
    GameObject& inFirst = fallingBox(first.world());
    GameObject& inSecond = fallingBox(second.world());
    // Half a second of free fall at 9.81 is a drop of about 1.2 units, so the box ends near 8.7,
    // clear of the 9.0 limit.
    frames(first, 30);
    EXPECT_LT(inFirst.transform().position().y, 9.0f) << "the first engine's physics moves it";
    EXPECT_FLOAT_EQ(inSecond.transform().position().y, 10.0f) << "the second engine has not run";
    frames(second, 30);
    EXPECT_LT(inSecond.transform().position().y, 9.0f);
}

TEST(EngineSystems, AHandleResolvesOnlyInItsOwnWorld) {
    test::TempDir dir;
    // Held by pointer so that the test can destroy this engine while `ref` is still in scope.
    auto first = std::make_unique<Engine>(optionsIn(dir, "first"));
    GameObject& original = first->world().createObject("Original");
    const ObjectRef ref(&original);
    {
        Engine second(optionsIn(dir, "second"));
        // The same slot and generation in another world is another object.
        GameObject& lookalike = second.world().createObject("Lookalike");
        // These two checks set up the case: if slot or generation differed, the handles would be
        // unequal for that reason alone and the world would go untested.
        ASSERT_EQ(ObjectRef(&lookalike).slot(), ref.slot());
        ASSERT_EQ(ObjectRef(&lookalike).generation(), ref.generation());
        EXPECT_EQ(ref.get(), &original);
        EXPECT_NE(ObjectRef(&lookalike), ref);
    }
    EXPECT_EQ(ref.get(), &original);
    // Destroys the world along with its engine, so `get` must find this out without reaching into
    // the dead world.
    first.reset();
    EXPECT_EQ(ref.get(), nullptr) << "a handle that outlives its world finds nothing";
}

TEST(EngineSystems, EachEngineStampsItsOwnTraceAndOnlyARecordingOneTakesTheLog) {
    test::TempDir dir;
    const std::string firstFile = (dir.path() / "first.jsonl").string();
    // The scope ends both engines before their trace files are read.
    const std::string secondFile = (dir.path() / "second.jsonl").string();
    {
        Engine first(optionsIn(dir, "first"));
        Engine second(optionsIn(dir, "second"));
        ASSERT_TRUE(first.trace().open(firstFile));
        ASSERT_TRUE(second.trace().open(secondFile));
        first.trace().recordLog();
        // The engines run different numbers of frames, 3 and 1, so a stamp taken from the wrong
        // clock would show.
        frames(first, 3);
        frames(second, 1);
        // The call names no engine, and both traces are open; only `recordLog` decides which one
        // receives the line.
        log::info("only the first records the log");
        first.quit();
        second.openUrl("https://example.org/");
    }
    const auto firstLines = test::readTrace(firstFile);
    ASSERT_EQ(firstLines.size(), 2u);
    EXPECT_EQ(firstLines[0]["event"], "log");
    EXPECT_EQ(firstLines[0]["text"], "only the first records the log");
    EXPECT_EQ(firstLines[1]["event"], "quit");
    EXPECT_EQ(firstLines[1]["frame"], 3);
    // Three frames of 1/60 s make 0.05 s, compared with a tolerance for rounding in the sum.
    EXPECT_DOUBLE_EQ(firstLines[1]["t"].get<double>(), 0.05);
    const auto secondLines = test::readTrace(secondFile);
    // A single line also shows that the log text did not reach this trace.
    ASSERT_EQ(secondLines.size(), 1u);
    EXPECT_EQ(secondLines[0]["event"], "url");
    EXPECT_EQ(secondLines[0]["frame"], 1);
    // The engine is gone and its trace with it: a line now reaches no file.
    log::info("after both engines");
    EXPECT_EQ(test::readTrace(firstFile).size(), 2u);
}

}  // namespace
}  // namespace dd
