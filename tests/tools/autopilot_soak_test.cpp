// The autopilot's free-mode soak: its stuck watch tells a jam from a wait at a light, and a
// few game minutes of the real loop on the town's free mode, among its traffic, reach
// destination after destination with no error line and no stuck state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "tests/support/test_support.h"
#include "tools/soak/free_mode_soak.h"

namespace {

using dd::soak::DriveGlance;
using dd::soak::StuckWatch;

/// A stretch of driving, one glance a second: so fast along x, at a light or not.
struct Phase {
    int seconds;
    float speed;  ///< m/s
    bool atLight = false;
    bool hasPlan = true;
    bool newDestination = false;  ///< takes a new destination as the phase starts
};

struct StuckCase {
    const char* name;
    std::vector<Phase> phases;
    const char* reason;  ///< how the reason starts; empty: never stuck
};

TEST(StuckWatch, TellsAJamFromAWait) {
    const StuckCase cases[] = {
        {"standing still, not at a light", {{130, 0.0f}}, "standing"},
        {"standing at a light for minutes", {{300, 0.0f, true}}, ""},
        {"moving off between two stands", {{100, 0.0f}, {2, 5.0f}, {100, 0.0f}}, ""},
        // Creeping never gets far from where it stopped moving.
        {"creeping a metre every half minute", {{150, 1.0f / 30.0f}}, "standing"},
        // The minutes at the light do not count; the ones either side add up.
        {"standing either side of a light",
         {{100, 0.0f}, {200, 0.0f, true}, {30, 0.0f}},
         "standing"},
        {"no plan", {{70, 5.0f, false, false}}, "no plan"},
        {"driving on, destination after destination",
         {{500, 8.0f, false, true, true}, {500, 8.0f, false, true, true}},
         ""},
        {"driving round, never there", {{700, 8.0f, false, true, true}}, "the same destination"},
    };
    for (const StuckCase& c : cases) {
        StuckWatch watch;
        DriveGlance glance;
        for (const Phase& p : c.phases) {
            for (int second = 0; second < p.seconds; ++second) {
                glance.position.x += p.speed;
                glance.waitingAtLight = p.atLight;
                glance.hasPlan = p.hasPlan;
                glance.newDestination = p.newDestination && second == 0;
                watch.update(glance, 1.0);
            }
        }
        EXPECT_EQ(watch.reason().rfind(c.reason, 0), 0u) << c.name << ": " << watch.reason();
        EXPECT_EQ(watch.stuck(), *c.reason != '\0') << c.name;
    }
}

TEST(FreeModeSoak, MemoryGrowthIsTheHighestSampleAfterTheSettledMinuteOverIt) {
    dd::soak::SoakResult r;
    for (auto [minute, mb] :
         {std::pair{0, 30.0}, {4, 45.0}, {5, 40.0}, {6, 38.0}, {7, 43.5}, {8, 41.0}})
        r.samples.push_back({minute, mb});
    r.samples.push_back({9, std::nullopt});  // a minute the platform did not tell
    EXPECT_DOUBLE_EQ(dd::soak::growthAfter(r, 5).value(), 3.5);
    EXPECT_DOUBLE_EQ(dd::soak::growthAfter(r, 0).value(), 15.0);
    EXPECT_FALSE(dd::soak::growthAfter(r, 9).has_value());
}

class FreeModeSoakRun : public ::testing::Test {
  protected:
    void SetUp() override { dd::log::setStderr(false); }
    void TearDown() override { dd::log::setStderr(true); }
    dd::soak::SoakOptions options() const {
        dd::soak::SoakOptions o;
        o.scenesDir = dd::test::repoRoot() + "/scenes";
        o.prefsFile = (dir_.path() / "prefs.sqlite").string();
        return o;
    }
    dd::test::TempDir dir_;
};

TEST_F(FreeModeSoakRun, RoamsTheTownAmongItsTrafficWithoutAnErrorOrAJam) {
    auto o = options();
    o.minutes = 6;
    std::vector<int> minutesSeen;
    const auto r = dd::soak::runSoak(
        o, [&](const dd::soak::MinuteSample& s) { minutesSeen.push_back(s.minute); });
    EXPECT_EQ(r.ended, "");
    EXPECT_EQ(r.stuck, "");
    EXPECT_EQ(minutesSeen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(r.samples.size(), 7u);
    EXPECT_EQ(r.last().errors, 0) << (r.errorLines.empty() ? "" : r.errorLines[0]);
    EXPECT_GT(r.last().destinations, 1);
    // Six minutes of town driving, lights and all, at a truck's pace.
    EXPECT_GT(r.last().distance, 1000.0);
    EXPECT_TRUE(r.last().residentMB.has_value());
}

TEST_F(FreeModeSoakRun, ATruckThatIsNotThereIsAnErrorAndAStuckState) {
    // No fifth truck to bring into play: the game says so, and the autopilot has nothing to
    // plan for.
    auto o = options();
    o.minutes = 1;
    o.truck = 5;
    o.limits.noPlanSeconds = 10.0;
    const auto r = dd::soak::runSoak(o);
    EXPECT_EQ(r.ended, "");
    EXPECT_EQ(r.stuck.rfind("no plan", 0), 0u) << r.stuck;
    EXPECT_NEAR(r.stuckAt, 10.0, 0.5);
    EXPECT_GE(r.last().errors, 1);
    ASSERT_FALSE(r.errorLines.empty());
    EXPECT_EQ(r.errorLines[0], "No vehicle 5 to bring into play");
    EXPECT_EQ(r.last().destinations, 0);
}

}  // namespace
