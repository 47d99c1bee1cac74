// Physics steps are counted whole: a long run at 60 frames a second gives exactly 50 steps a
// second, and the physics clock is that count times the step, not a sum that drifts.
#include <gtest/gtest.h>

#include "platform/frame/engine.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

EngineOptions optionsIn(const test::TempDir& dir) {
    EngineOptions o;
    o.prefsFile = (dir.path() / "prefs.sqlite").string();
    o.scenesDir = dir.path().string();
    return o;
}

TEST(FixedSteps, TenMinutesAtSixtyFramesAreThirtyThousandStepsToTheLastBit) {
    test::TempDir dir;
    Engine engine(optionsIn(dir));
    for (int frame = 1; frame <= 36000; ++frame) {
        engine.frame(1.0 / 60.0);
        // Every sixth frame ends exactly on a step boundary (0.1 s = 5 steps).
        ASSERT_EQ(engine.clock().fixedSteps, frame * 5 / 6) << "after frame " << frame;
    }
    EXPECT_EQ(engine.clock().fixedSteps, 30000);
    EXPECT_EQ(engine.clock().fixedTime, 30000 * Clock::kFixedStep);
}

TEST(FixedSteps, AFrozenFrameAddsNoPhysicsTime) {
    test::TempDir dir;
    Engine engine(optionsIn(dir));
    engine.frame(0.03);  // one step, 0.01 s over
    engine.setTimeScale(0.0);
    engine.frame(0.5);
    EXPECT_EQ(engine.clock().fixedSteps, 1);
    engine.setTimeScale(1.0);
    engine.frame(0.01);  // the 0.01 s left over and this one make the second step
    EXPECT_EQ(engine.clock().fixedSteps, 2);
}

}  // namespace
}  // namespace dd
