// The level timer and the text countdown clock.
#include "gameplay/time_counter.h"
#include "gameplay/timer_per_level.h"
#include "gameplay_scene.h"

using namespace dd::gameplay;

namespace gameplay_test {
namespace {

using ClockTest = GameplayScene;

// The displays are read just after the first frame step. Fractions of a second are dropped, so a
// budget that has lost a single step already reads one second less: level 1 starts from 200 s and
// shows 03:19.
TEST_F(ClockTest, FirstDisplayOfEachLevelsBudget) {
    const char* firstDisplay[10] = {"03:19", "04:59", "06:39", "09:09", "10:49",
                                    "11:59", "12:19", "12:49", "13:19", "14:09"};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        career(level);
        frames(2);  // the first frame step runs in the frame after start
        EXPECT_EQ(text("/Canvas/Timer"), firstDisplay[level - 1]);
    }
}

TEST_F(ClockTest, LevelOneTimesOutAfterItsBudgetAndAPauseDelaysIt) {
    career(1);
    frames(1);
    seconds(100);
    click("/Canvas/Pause");
    // Paused time must not count. 100 s of play leaves 01:39; had these 60 s been taken off as
    // well, the clock would read 00:39.
    seconds(60);
    EXPECT_EQ(text("/Canvas/Timer"), "01:39");
    click("/Canvas/PauseDialog/Resume");
    // Together with the 100 s before the pause this makes 199.4 s of play, which puts the clock in
    // its last second: it reads 00:00 while the level still runs.
    seconds(99.4);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_EQ(text("/Canvas/Timer"), "00:00");
    seconds(0.3);
    EXPECT_EQ(scene(), "GameOver");
    EXPECT_EQ(prefs().getString("GameOver"), "Time'sUp");
}

TEST_F(ClockTest, UnknownLevelKeepsTheScenesTimeAndFreeModeNeverEnds) {
    career(12);
    frames(2);
    EXPECT_EQ(text("/Canvas/Timer"), "01:29");  // the fixture's authored 90 s
    // LevelID 1 is set on purpose. Its career budget is 200 s, so the 300 s below would have ended
    // the level if free mode used it.
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}, {"LevelID", 1}});
    seconds(300);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_EQ(text("/Canvas/Timer"), "--:--");
    EXPECT_FALSE(prefs().hasKey("GameOver"));
}

TEST_F(ClockTest, TextClockTicksDownToZeroAndStops) {
    career(4);
    auto& clock = at("/Canvas/Clock")->addComponent<TimeCounter>();
    clock.timeText = at("/Canvas/Clock")->getComponent<dd::Text>();
    frames(2);
    EXPECT_EQ(text("/Canvas/Clock"), "9:30");
    clock.SetLevelTime(11);
    EXPECT_EQ(text("/Canvas/Clock"), "9:30");

    struct Case {
        const char* minutes;
        const char* seconds;
        const char* after;
    };
    // The cases cover the borrow from the minutes (10:00 to 9:59), the two-digit padding of the
    // seconds (5:01 to 5:00) and the last tick to zero.
    for (Case c : {Case{"10", "00", "9:59"}, Case{"5", "01", "5:00"}, Case{"0", "01", "0:00"}}) {
        clock.minutesString = c.minutes;
        clock.secondsString = c.seconds;
        clock.Counter();
        EXPECT_EQ(text("/Canvas/Clock"), c.after);
    }
    clock.Counter();  // at zero: nothing changes, the ticking is cancelled
    EXPECT_EQ(text("/Canvas/Clock"), "0:00");

    clock.startTimer();  // "0:00": does not start
    EXPECT_FALSE(clock.isInvoking("Counter"));
    clock.minutesString = "0";
    // The strings now hold 0:03 while the text is about to read 9:59. After 0.9 s no tick has
    // come; after 1.1 s one has, and its 0:02 shows which of the two is counted down.
    clock.secondsString = "03";
    clock.SetLevelTimeForFreeMode(2);
    EXPECT_EQ(text("/Canvas/Clock"), "9:59");
    clock.startTimer();
    seconds(0.9);
    EXPECT_EQ(text("/Canvas/Clock"), "9:59");
    seconds(0.2);
    EXPECT_EQ(text("/Canvas/Clock"), "0:02");  // ticks from the strings, not the text
    // Two ticks are left, so five seconds would run past zero if the repeating call were not
    // cancelled there.
    seconds(5);
    EXPECT_EQ(text("/Canvas/Clock"), "0:00");
    EXPECT_FALSE(clock.isInvoking("Counter"));
}

}  // namespace
}  // namespace gameplay_test
