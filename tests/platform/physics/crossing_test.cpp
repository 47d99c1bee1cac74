// Crossings: a body against another body, however many fixtures touch, with hysteresis on
// coming apart.
#include <gtest/gtest.h>

#include "platform/physics/crossing_tracker.h"

namespace dd::physics {
namespace {

using Key = CrossingTracker::Key;

struct Steps {
    CrossingTracker tracker;
    std::vector<CrossingTracker::News> news;
    float gap = 0.0f;  // what the bounds say while apart
    // One step in which these fixture pairs (a, b) touch; the listener is body 100 (fixtures
    // 1 to 3), the far side body 200 (fixture 9).
    void step(std::initializer_list<std::uint64_t> touching) {
        tracker.begin();
        for (std::uint64_t f : touching) {
            ContactEvent e;
            e.a = f;
            e.b = 9;
            tracker.touch({100, 200, false}, e, false);
        }
        tracker.finish(
            0.02f, [this](std::uint64_t, std::uint64_t) { return gap; }, news);
    }
    // The phases told this step, as a string: "E", "S", "X" or "".
    std::string told() const {
        std::string s;
        for (const auto& n : news)
            s += n.phase == ContactPhase::Enter ? "E" : n.phase == ContactPhase::Stay ? "S" : "X";
        return s;
    }
};

TEST(Crossing, SeveralFixturesOfOneBodyMakeOneCrossing) {
    Steps s;
    s.step({1, 2});  // body and cab reach the zone in the same step
    EXPECT_EQ(s.told(), "E");
    EXPECT_EQ(s.news[0].event.a, 1u);  // told through the first pair
    s.step({2, 3});
    EXPECT_EQ(s.told(), "S");
    s.step({3});
    EXPECT_EQ(s.told(), "S");
    s.gap = 1.0f;  // the last one has left, well clear
    s.step({});
    EXPECT_EQ(s.told(), "X");
    EXPECT_EQ(s.news[0].event.a, 3u);  // told through the last pair that touched
    EXPECT_EQ(s.news[0].event.pointCount, 0);
    EXPECT_EQ(s.tracker.open(), 0u);
}

TEST(Crossing, LettingGoBrieflyCloseByIsOneContact) {
    Steps s;
    s.step({1});
    s.gap = 0.01f;  // rocking against a wall
    std::string told;
    for (int cycle = 0; cycle < 10; ++cycle) {
        for (int i = 0; i < 8; ++i)  // 0.16 s apart
            s.step({}), told += s.told();
        s.step({1}), told += s.told();
    }
    EXPECT_EQ(told, std::string(10, 'S'));
    // Apart close by for the separation time: then it has ended.
    int steps = 0;
    do {
        s.step({});
        ++steps;
    } while (s.told().empty() && steps < 100);
    EXPECT_EQ(s.told(), "X");
    EXPECT_EQ(steps, static_cast<int>(CrossingTracker::kSeparationTime / 0.02f + 0.5f));
    s.step({1});
    EXPECT_EQ(s.told(), "E");
}

}  // namespace
}  // namespace dd::physics
