// The order of a behaviour's moments, proven with a component that records them.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

std::vector<std::string> g_log;

struct Recorder : Behaviour {
    std::string tag;
    void awake() override { g_log.push_back(tag + ".awake"); }
    void onEnable() override { g_log.push_back(tag + ".onEnable"); }
    void start() override { g_log.push_back(tag + ".start"); }
    void fixedUpdate() override { g_log.push_back(tag + ".fixedUpdate"); }
    void update() override { g_log.push_back(tag + ".update"); }
    void lateUpdate() override { g_log.push_back(tag + ".lateUpdate"); }
    void onDisable() override { g_log.push_back(tag + ".onDisable"); }
    void onDestroy() override { g_log.push_back(tag + ".onDestroy"); }
};

// Overrides nothing: the engine never calls it, so it costs nothing per frame.
struct Quiet : Behaviour {};

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { g_log.clear(); }
    test::EngineFixture fx;
};

TEST_F(Lifecycle, MomentsRunInOrderOverALife) {
    GameObject& o = fx.world().createObject("A");
    auto& r = o.addComponent<Recorder>();
    r.tag = "a";
    // awake and onEnable run at once on an active object (the tag is set after, so empty).
    EXPECT_EQ(g_log, (std::vector<std::string>{".awake", ".onEnable"}));
    g_log.clear();

    fx.frames(2);  // 2/60 s: the second frame completes the first 0.02 s physics step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "a.update", "a.lateUpdate",
                                               "a.fixedUpdate", "a.update", "a.lateUpdate"}));
    g_log.clear();

    o.setActive(false);
    o.setActive(true);
    fx.frames(1);
    // Frame 3 brings the physics time past the second step (0.05 s of 0.04 s).
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.onDisable", "a.onEnable", "a.fixedUpdate",
                                               "a.update", "a.lateUpdate"}))
        << "start runs once per life";
    g_log.clear();

    fx.world().destroy(o);
    EXPECT_TRUE(g_log.empty()) << "destroy waits for the end of the frame";
    fx.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.fixedUpdate", "a.update", "a.lateUpdate",
                                               "a.onDisable", "a.onDestroy"}));
    EXPECT_EQ(fx.world().find("A"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
    GameObject& parent = fx.world().createObject("P");
    parent.setActive(false);
    GameObject& child = fx.world().createObject("C");
    child.transform().setParent(&parent.transform());
    auto& r = child.addComponent<Recorder>();
    r.tag = "c";
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(fx.world().find("C"), nullptr) << "look-ups see active objects only";

    parent.setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.awake", "c.onEnable"}));
    EXPECT_EQ(fx.world().find("C"), &child);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameMomentsAndDestroyedObjectHandlesGoStale) {
    GameObject& o = fx.world().createObject("A");
    auto& r = o.addComponent<Recorder>();
    r.tag = "a";
    r.setEnabled(false);
    g_log.clear();
    fx.frames(3);
    EXPECT_TRUE(g_log.empty());

    ObjectRef ref(&o);
    ComponentRef<Recorder> cref(&r);
    fx.world().destroy(o);
    fx.frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(cref.get(), nullptr);
    // A new object reusing the slot must not revive the old handle.
    GameObject& again = fx.world().createObject("B");
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(ObjectRef(&again).get(), &again);
}

TEST_F(Lifecycle, BehavioursThatOverrideNothingAreNotCalled) {
    EXPECT_EQ(typeOf<Quiet>().moments, 0u);
    EXPECT_EQ(typeOf<Recorder>().moments, kMomentUpdate | kMomentFixedUpdate | kMomentLateUpdate);
}

TEST_F(Lifecycle, TimeScaleZeroRunsNoPhysicsSteps) {
    GameObject& o = fx.world().createObject("A");
    o.addComponent<Recorder>().tag = "a";
    fx.frames(1);
    g_log.clear();
    fx.engine().setTimeScale(0.0);
    fx.frames(10);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.fixedUpdate"), 0);
    fx.engine().setTimeScale(1.0);
    g_log.clear();
    fx.frames(6);  // 0.1 s: five steps of 0.02 s
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.fixedUpdate"), 5);
}

}  // namespace
}  // namespace dd
