// Career level 1 of the town driven with the keyboard alone and with a controller alone, as
// `--autopilot --hands keys|pad --level 1` plays it: the truck holds its lane on the straights
// at town speed, takes both of the level's turns (by keys without a wheel on a kerb), and
// reaches the petrol pump with every life and no rule broken. What those hands did is then a plain script (keys, and the
// stick's axis for the pad), which played on its own completes the level the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using nlohmann::json;

struct Drive {
    json level;                 // the autopilot's "level" report (empty for a script)
    std::string script;         // what the hands did, as script lines
    long long completed = -1;   // frame of the "LevelComplete" result
    std::vector<double> kerbsAt;  // metres driven when a wheel went up onto a sidewalk
    std::vector<std::string> faults;
};

Drive run(const std::vector<std::string>& extra, const std::string& name) {
    dd::test::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    std::vector<std::string> args = {"--headless", "--level", "1", "--prefs",
                                     (dir.path() / "prefs.sqlite").string(), "--trace", trace,
                                     "--seconds", "200"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = dd::test::runGame(args);
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
    Drive d;
    std::ostringstream script;
    for (const json& e : dd::test::readTrace(trace)) {
        const std::string event = e["event"];
        if (event == "autopilot" && e["what"] == "level")
            d.level = e;
        if (event == "autopilot" && e["what"] == "kerb")
            d.kerbsAt.push_back(e["at"].get<double>());
        if (event == "autopilot" && (e["what"] == "key" || e["what"] == "stick")) {
            // A hand's move lands in its frame's poll, where a script's line of that frame does.
            char t[32];
            std::snprintf(t, sizeof t, "%.6f", e["frame"].get<long long>() / 60.0 - 1e-6);
            if (e["what"] == "key")
                script << R"({"t":)" << t << R"(,")" << (e["down"] == true ? "keydown" : "keyup")
                       << R"(":)" << e["key"] << "}\n";
            else
                script << R"({"t":)" << t << R"(,"steer":)" << e["axis"] << "}\n";
        }
        if (event == "pref" && e["key"] == "GameOver" && e["value"] == "LevelComplete" &&
            d.completed < 0)
            d.completed = e["frame"];
        if (event == "log") {
            const std::string text = e["text"];
            for (const char* fault : {"Violation", "SIGNLA", "Collider collide", "TrafficCar"})
                if (text.find(fault) != std::string::npos)
                    d.faults.push_back(text);
        }
        if (event == "autopilot" && e["what"] == "tap")
            d.faults.push_back("a button was touched: " + e.dump());
    }
    d.script = script.str();
    return d;
}

TEST(Hands, KeysAloneAndAPadAloneDriveLevelOneInLaneAndTheirScriptsReplayIt) {
    const Drive stick = run({"--autopilot"}, "touch");
    ASSERT_EQ(stick.level["result"], "LevelComplete");
    for (const char* hands : {"keys", "pad"}) {
        const Drive d = run({"--autopilot", "--hands", hands}, hands);
        ASSERT_FALSE(d.level.is_null()) << hands;
        EXPECT_EQ(d.level["result"], "LevelComplete") << hands;
        EXPECT_EQ(d.level["lives"], 3) << hands;
        EXPECT_EQ(d.faults, std::vector<std::string>{}) << hands;
        // Within 0.3 m of its lane's middle on the straights, at up to about 36 km/h.
        EXPECT_LT(d.level["offset"].get<double>(), 0.3) << hands;
        EXPECT_GT(d.level["topSpeed"].get<double>(), 33.0) << hands;
        EXPECT_LE(d.level["kerbs"].get<int>(), stick.level["kerbs"].get<int>()) << hands;
        // By keys, through both turns no wheel touches a kerb: the only sidewalks it is on are
        // the start bay's lot (parked there) and the petrol pump's driveway at the end. (With
        // the stick the autopilot's own line clips the first corner with a rear wheel, as it
        // does steering by touch: the bound above.)
        const double driven = d.level["distance"].get<double>();
        for (const double at : d.kerbsAt) {
            if (std::string(hands) == "keys") {
                EXPECT_TRUE(at < 0.5 || at > driven - 8.0) << "a kerb at " << at << " m of " << driven;
            }
        }

        dd::test::TempDir dir;
        const Drive replay = run({"--script", dir.write("hands.jsonl", d.script)},
                                 std::string(hands) + " script");
        EXPECT_EQ(replay.faults, std::vector<std::string>{}) << hands;
        EXPECT_EQ(replay.completed, d.completed) << hands << ": the script played the drive again";
    }
}

}  // namespace
