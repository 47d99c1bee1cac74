// Bad traffic data fails the scene load with the file, the object and the field named.
#include "traffic_scene.h"

namespace traffic_test {
namespace {

struct BadCase {
    const char* what;
    const char* scene;
    const char* object;
    const char* field;
};

// Each scene is valid JSON with one thing wrong, and the error must point at the object that holds
// the bad field, not at one it refers to: a head without its yellow lamp is reported on /J/H, not
// on the controller /J. In the group case the controller has 2 groups and group 2 is refused, so
// the valid numbers are 0 and 1.
const BadCase kBad[] = {
    {"a lane continuing into a lane that is not there",
     R"({"objects": [{"name": "A", "components": [{"type": "TrafficLane",
         "points": [[0,0,0],[0,0,10]], "next": ["/B"]}]}]})",
     "/A", "TrafficLane.next"},
    {"a signal stop line without a light head",
     R"({"objects": [{"name": "A", "components": [{"type": "TrafficLane",
         "points": [[0,0,0],[0,0,10]], "stop": "signal"}]}]})",
     "/A", "TrafficLane.lightHead"},
    {"a lane with one point",
     R"({"objects": [{"name": "A", "components": [{"type": "TrafficLane", "points": [[0,0,0]]}]}]})",
     "/A", "TrafficLane.points"},
    {"a path with fewer than two waypoints",
     R"({"objects": [{"name": "P", "components": [{"type": "WaypointPath"}],
         "children": [{"name": "W0"}]}]})",
     "/P", "WaypointPath.waypoints"},
    {"a light head missing a lamp",
     R"({"objects": [{"name": "J", "components": [{"type": "TrafficLightController"}],
         "children": [{"name": "H", "components": [{"type": "TrafficLightHead", "controller": "/J",
             "red": "/J/H/R", "green": "/J/H/G"}],
           "children": [{"name": "R"}, {"name": "G"}]}]}]})",
     "/J/H", "TrafficLightHead.yellow"},
    {"a light head of a phase group the controller does not have",
     R"({"objects": [{"name": "J", "components": [{"type": "TrafficLightController", "groups": 2}],
         "children": [{"name": "H", "components": [{"type": "TrafficLightHead", "controller": "/J",
             "group": 2, "red": "/J/H/R", "yellow": "/J/H/Y", "green": "/J/H/G"}],
           "children": [{"name": "R"}, {"name": "Y"}, {"name": "G"}]}]}]})",
     "/J/H", "TrafficLightHead.group"},
    {"a follower without its path",
     R"({"objects": [{"name": "Bus", "components": [{"type": "WaypointFollower"}]}]})", "/Bus",
     "WaypointFollower.path"},
    {"an unknown stop rule",
     R"({"objects": [{"name": "A", "components": [{"type": "TrafficLane",
         "points": [[0,0,0],[0,0,10]], "stop": "yield"}]}]})",
     "/A", "TrafficLane.stop"},
};

// All cases share one engine, so the check for an empty world at the end of each round also shows
// that no earlier case left something behind.
TEST(TrafficBadDataTest, EachProblemNamesTheFileTheObjectAndTheField) {
    dd::test::EngineFixture fx;
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.what);
        dd::SceneLoader loader(fx.engine().world(), fx.engine().scenes());
        // The scene is not written to a file: "Town.json" is just the name the loader puts at the
        // head of its messages. parse() throws on bad syntax, so a typo in a case shows up as an
        // exception and not as the expected failure.
        const dd::SceneLoadResult r = loader.loadJson(nlohmann::json::parse(c.scene), "Town.json");
        ASSERT_FALSE(r.ok());
        // The closing quote is part of the text searched for, so an error on /J/H/R would not pass
        // for one on /J/H.
        EXPECT_NE(r.error.find("Town.json: object \"" + std::string(c.object) + "\""),
                  std::string::npos)
            << r.error;
        EXPECT_NE(r.error.find("field \"" + std::string(c.field) + "\""), std::string::npos)
            << r.error;
        EXPECT_TRUE(fx.world().roots().empty()) << "nothing of a failed load enters the world";
    }
}

TEST(TrafficBadDataTest, TheFixturesThemselvesLoad) {
    dd::test::EngineFixture fx;
    for (const char* name : {"Junction4", "TJunction", "Loop"}) {
        SCOPED_TRACE(name);
        dd::SceneLoader loader(fx.engine().world(), fx.engine().scenes());
        const dd::SceneLoadResult r = loader.loadFile(fixtureFile(name));
        EXPECT_TRUE(r.ok()) << r.error;
        // A load that succeeds hands back its roots outside the world. They have to be added or,
        // as here where only the result counts, discarded.
        for (dd::GameObject* root : r.roots)
            fx.world().discardDetached(*root);
    }
}

}  // namespace
}  // namespace traffic_test

namespace traffic_test {
namespace {

// The reference itself resolves, so the load succeeds: /Elsewhere/B exists and is a lane. But B is
// not below the Traffic object that has the TrafficNetwork, and that comes out only once the
// network runs in the world.
TEST(TrafficBadDataTest, ALaneLeadingOutOfItsNetworkTurnsTheTrafficOffWithANamedError) {
    dd::test::EngineFixture fx;
    dd::SceneLoader loader(fx.engine().world(), fx.engine().scenes());
    const dd::SceneLoadResult r = loader.loadJson(nlohmann::json::parse(R"({"objects": [
        {"name": "Traffic", "components": [{"type": "TrafficNetwork", "population": 5}],
         "children": [{"name": "A", "components": [{"type": "TrafficLane",
             "points": [[0,0,0],[0,0,100]], "next": ["/Elsewhere/B"]}]}]},
        {"name": "Elsewhere", "children": [{"name": "B", "components": [{"type": "TrafficLane",
             "points": [[0,0,100],[0,0,200]]}]}]}]})"),
                                                  "Town.json");
    ASSERT_TRUE(r.ok()) << r.error;
    for (dd::GameObject* root : r.roots)
        fx.world().addToWorld(*root);
    fx.frames(3);
    auto* network = fx.world().findObjectOfType<dd::TrafficNetwork>();
    // A has valid points of its own, yet the network keeps no lane at all, and no cars appear
    // despite a population of 5.
    EXPECT_TRUE(network->lanes().lanes().empty());
    EXPECT_TRUE(network->simulation()->cars().empty());
    // Other lines may be logged too, so the whole log is searched; a single line must both start
    // with "error" and name the object and the field.
    bool named = false;
    for (const std::string& line : fx.logLines())
        named = named || (line.find("object \"/Traffic/A\", field \"TrafficLane.next\"") !=
                              std::string::npos &&
                          line.rfind("error", 0) == 0);
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace traffic_test
