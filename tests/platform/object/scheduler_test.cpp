// Routines and calls scheduled by name on game time.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Checks when routines and named calls run, by stepping a test engine frame by frame and reading
// what one component recorded. Routines append to a list of events, so order and absence both
// show, while named calls raise a counter. Named calls find their methods through the registered
// operation names, so registration has to come before any invoke. Frames last 1/60 s, and the
// expected counts rest on that.
struct Waiter : Behaviour {
    std::vector<std::string> events;
    int ticks = 0;

    Routine waitAndRecord(double seconds, std::string what) {
        events.push_back("begin " + what);
        co_await wait(seconds);
        events.push_back(what);
    }
    Routine waitReal(double seconds) {
        co_await waitRealtime(seconds);
        events.push_back("real");
    }
    Routine deactivateSelfAfter(double seconds) {
        co_await wait(seconds);
        gameObject().setActive(false);
        co_await wait(0.1);
        events.push_back("after deactivate");  // never reached: the routine ended with its object
    }
    void Tick() { ++ticks; }
    void ScheduleZero() { invoke("Tick", 0.0); }
};

// Built at namespace scope, so the names are in place before a test body runs. The strings must
// match those given to invoke.
const Register<Waiter> registerWaiter("TestWaiter", [](auto& t) {
    t.op("Tick", &Waiter::Tick);
    t.op("ScheduleZero", &Waiter::ScheduleZero);
});

class Scheduling : public ::testing::Test {
  protected:
    test::EngineFixture fx;
    // Must stay declared after fx, since members are initialised in order and this one uses the
    // fixture's world.
    Waiter& w = fx.world().createObject("W").addComponent<Waiter>();
};

TEST_F(Scheduling, RoutineRunsToFirstWaitThenResumesWhenScaledTimeHasPassed) {
    w.startRoutine(w.waitAndRecord(0.5, "done"));
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin done"}));
    fx.frames(29);  // 29/60 s < 0.5 s
    EXPECT_EQ(w.events.size(), 1u);
    fx.frames(1);
    EXPECT_EQ(w.events.back(), "done");
}

TEST_F(Scheduling, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
    w.startRoutine(w.waitAndRecord(0.1, "scaled"));
    w.startRoutine(w.waitReal(0.1));
    fx.engine().setTimeScale(0.0);
    // Half a second of real time, well past both 0.1 s waits, yet only the real one may end.
    fx.frames(30);
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin scaled", "real"}));
    fx.engine().setTimeScale(1.0);
    // Six frames give the full 0.1 s, so the frozen frames counted for nothing.
    fx.frames(6);
    EXPECT_EQ(w.events.back(), "scaled");
}

TEST_F(Scheduling, RoutineEndsWhenItsObjectIsDeactivated) {
    w.startRoutine(w.deactivateSelfAfter(0.05));
    // 0.5 s outlasts both waits together (0.15 s), so an empty list means the routine ended, not
    // that it is still waiting.
    fx.frames(30);
    EXPECT_FALSE(w.gameObject().activeSelf());
    EXPECT_EQ(fx.engine().scheduler().routineCount(), 0u);
    EXPECT_TRUE(w.events.empty());
}

TEST_F(Scheduling, NamedCallsRunOnTimeRepeatAndCancel) {
    w.invoke("Tick", 0.1);
    // 5/60 s is about 0.083 s, short of 0.1 s; the sixth frame reaches it.
    fx.frames(5);
    EXPECT_EQ(w.ticks, 0);
    fx.frames(1);
    EXPECT_EQ(w.ticks, 1);

    w.invokeRepeating("Tick", 0.0, 0.25);
    EXPECT_EQ(w.ticks, 1) << "a zero delay never runs inside the call that scheduled it";
    fx.frames(1);
    EXPECT_EQ(w.ticks, 2);
    fx.frames(60);  // one more second: four more calls at 0.25 s intervals
    EXPECT_EQ(w.ticks, 6);
    EXPECT_TRUE(w.isInvoking("Tick"));
    w.cancelInvoke("Tick");
    fx.frames(60);
    EXPECT_EQ(w.ticks, 6);
    EXPECT_FALSE(w.isInvoking("Tick"));
}

TEST_F(Scheduling, ZeroDelayCallMadeDuringTheTimerPassWaitsForTheNextPass) {
    w.invoke("ScheduleZero", 0.0);
    fx.frames(1);  // runs ScheduleZero, which schedules Tick with no delay
    EXPECT_EQ(w.ticks, 0);
    fx.frames(1);
    EXPECT_EQ(w.ticks, 1);
}

TEST_F(Scheduling, NamedCallsKeepRunningOnInactiveObjectsAndEndWithTheBehaviour) {
    w.invokeRepeating("Tick", 0.0, 1.0 / 60.0);
    w.gameObject().setActive(false);
    fx.frames(3);
    EXPECT_EQ(w.ticks, 3);
    fx.world().destroy(w.gameObject());
    // From here w refers to a destroyed component, so the check goes through the world and leaves
    // ticks unread.
    fx.frames(3);
    EXPECT_EQ(fx.world().find("W"), nullptr);
}

TEST_F(Scheduling, UnknownOperationIsOneErrorLine) {
    w.invoke("NoSuchOp", 0.0);
    // More than one frame, so an error repeated at every pass would push the count above one.
    fx.frames(3);
    const auto& lines = fx.logLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("NoSuchOp") != std::string::npos; }),
        1);
}

}  // namespace
}  // namespace dd
