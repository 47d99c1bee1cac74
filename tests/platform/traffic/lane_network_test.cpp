// The lane network read from the fixtures: turn paths bent smooth, conflicts, and the queries
// the minimap and the autopilot use (nearest lane, route, signal per stop line).
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "traffic_scene.h"

namespace traffic_test {
namespace {

using dd::traffic::Signal;
using dd::traffic::StopRule;

class LaneNetworkTest : public TrafficScene {
  protected:
    bool conflict(const std::string& a, const std::string& b) {
        const auto& c = lanes().lane(lane(a)).conflicts;
        return std::find(c.begin(), c.end(), lane(b)) != c.end();
    }
};

TEST_F(LaneNetworkTest, TwoPointTurnPathsAreBentToMeetTheirLanesTangentially) {
    load("Junction4");
    const auto& net = lanes();
    const int in = lane("S_in"), left = lane("J_S_W"), out = lane("W_out");
    const auto& turn = net.lane(left);
    EXPECT_GT(turn.points.size(), 10u);
    EXPECT_GT(glm::dot(net.directionAt(left, 0.0f), net.directionAt(in, net.lane(in).length)),
              0.99f);
    EXPECT_GT(glm::dot(net.directionAt(left, turn.length), net.directionAt(out, 0.0f)), 0.99f);
    EXPECT_LT(turn.speedLimit, 7.0f) << "a tight bend lowers the speed";
    EXPECT_FLOAT_EQ(net.lane(lane("J_S_N")).speedLimit, 13.9f) << "straight on keeps the limit";
    // A left turn of radius ~11.75 m: its arc is about a quarter of 2πr.
    EXPECT_NEAR(turn.length, 0.5f * 3.14159f * 11.75f, 1.0f);
}

TEST_F(LaneNetworkTest, CrossingAndMergingTurnPathsConflictParallelOnesDoNot) {
    load("Junction4");
    struct Case {
        const char *a, *b;
        bool conflicts;
    };
    const Case cases[] = {
        {"J_S_N", "J_E_W", true},   // straight across each other
        {"J_S_W", "J_N_S", true},   // a left turn across oncoming straight traffic
        {"J_S_N", "J_N_S", false},  // opposite straights side by side
        {"J_S_E", "J_N_S", false},  // a right turn keeps to its corner
        {"J_S_N", "J_W_N", true},   // two ways into the same lane
        {"J_S_N", "J_S_E", false},  // leaving the same lane: siblings, not conflicts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(conflict(c.a, c.b), c.conflicts);
        EXPECT_EQ(conflict(c.b, c.a), c.conflicts);
    }
    const auto& sib = lanes().lane(lane("J_S_N")).siblings;
    EXPECT_EQ(sib.size(), 2u);
}

TEST_F(LaneNetworkTest, NearestLaneRespectsTheHeading) {
    load("Junction4");
    const glm::vec3 onS(1.75f, 0.0f, -50.0f);
    const auto any = lanes().nearest(onS + glm::vec3(-1.5f, 0, 0), 5.0f);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->lane, lane("S_in"));
    const auto south = lanes().nearest(onS + glm::vec3(-1.5f, 0, 0), 5.0f, glm::vec3(0, 0, -1));
    ASSERT_TRUE(south);
    EXPECT_EQ(south->lane, lane("S_out")) << "heading south: the outbound lane";
    EXPECT_NEAR(south->s, 40.0f, 0.01f);
    EXPECT_FALSE(lanes().nearest({500, 0, 500}, 20.0f));
}

TEST_F(LaneNetworkTest, TheLanesUnderABoxAreClippedToItsSidesAndEnds) {
    load("Junction4");
    // S_in runs north at x = 1.75, S_out south at x = -1.75; a 4 x 2 m box 50 m south of the
    // junction, along, across and at 45 degrees a lane's width east of S_in.
    const float at = lanes().nearest({1.75f, 0, -50}, 1.0f)->s;
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* what;
        glm::vec2 centre, forward;
        float side, ends;
        std::vector<std::tuple<std::string, float, float>> spans;  // lane, from, to (from `at`)
    } cases[] = {
        {"along S_in", {1.75f, -50}, {0, 1}, 0, 0, {{"S_in", -2, 2}}},
        {"across S_in", {1.75f, -50}, {1, 0}, 0, 0, {{"S_in", -1, 1}}},
        {"across, ends reach S_out", {1.75f, -50}, {1, 0}, 0, 1.5f,
         {{"S_in", -1, 1}, {"S_out", 0, 0}}},
        {"at 45 degrees beside it", {4.75f, -50}, {r, r}, 0, 0, {}},
        // Its near side is 0.9 m from the lane's middle behind its centre: widened by 1.2 m
        // and 2 m past its bumpers it covers the lane from 2.66 m back to 0.11 m ahead.
        {"at 45 degrees, widened", {4.75f, -50}, {r, r}, 1.2f, 2.0f, {{"S_in", -2.657f, 0.111f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto spans = lanes().under({c.centre, c.forward, 2.0f, 1.0f}, c.side, c.ends);
        ASSERT_EQ(spans.size(), c.spans.size());
        for (const auto& [name, from, to] : c.spans) {
            const auto it = std::find_if(spans.begin(), spans.end(),
                                         [&](const auto& s) { return s.lane == lane(name); });
            ASSERT_NE(it, spans.end()) << name;
            if (name == "S_out")
                continue;  // only that it is there: it runs the other way
            EXPECT_NEAR(it->fromS, at + from, 0.01f) << name;
            EXPECT_NEAR(it->toS, at + to, 0.01f) << name;
        }
    }
}

TEST_F(LaneNetworkTest, RoutesFollowTheLaneLinksAndTheQuickestWay) {
    load("Junction4");
    // From the south arm to the east arm: a right turn at the junction.
    const auto r = lanes().route({1.75f, 0, -60.0f}, {60.0f, 0, -1.75f});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->lanes.size(), 3u);
    EXPECT_EQ(r->lanes[0], lane("S_in"));
    EXPECT_EQ(r->lanes[1], lane("J_S_E"));
    EXPECT_EQ(r->lanes[2], lane("E_out"));
    EXPECT_NEAR(r->length, 50.0f + lanes().lane(lane("J_S_E")).length + 50.0f, 0.5f);
    // Going back the way one came needs the turning loop at the end of the arm.
    const auto back = lanes().route({1.75f, 0, -60.0f}, {-1.75f, 0, -70.0f});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lanes.back(), lane("S_out"));
    EXPECT_GT(back->length, 100.0f);
    EXPECT_FALSE(lanes().route({1.75f, 0, -60.0f}, {300, 0, 300}));
}

TEST_F(LaneNetworkTest, StopLinesReportTheSignalOfTheirHead) {
    load("Junction4");
    EXPECT_EQ(lanes().stopLines().size(), 4u);
    EXPECT_EQ(lanes().signalAt(lane("S_in")), Signal::Green);
    EXPECT_EQ(lanes().signalAt(lane("E_in")), Signal::Red);
    EXPECT_EQ(lanes().signalAt(lane("S_out")), Signal::None);
    ASSERT_EQ(lanes().junctions().size(), 1u);
    EXPECT_TRUE(lanes().junctions()[0].signalised);
    EXPECT_EQ(dd::traffic::activeNetwork(world()), &lanes());
}

TEST_F(LaneNetworkTest, TheTJunctionSideRoadGivesWay) {
    load("TJunction");
    EXPECT_EQ(lanes().lane(lane("S_in")).stop, StopRule::GiveWay);
    EXPECT_EQ(lanes().lane(lane("W_in")).stop, StopRule::None);
    EXPECT_FALSE(lanes().junctions()[0].signalised);
}

}  // namespace
}  // namespace traffic_test
