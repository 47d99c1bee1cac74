// What a new player meets in career level 1 of the real "GamePlay" scene, played headless with
// the keyboard alone: the objective's OK, clutch, gear, camera and accelerator each have a key,
// the tutorial names the keys under its hints and walks each step once, and the camera key
// moves one view per press, each view named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

namespace {

using nlohmann::json;

const char* kHint = "/Canvas/HintDialog";
const char* kHintText = "/Canvas/HintDialog/HintText";
const char* kKeys = "/Canvas/HintDialog/Keys";

struct Played {
    std::vector<json> probes;
    std::vector<json> trace;
};

// Career level 1, or free mode with the fuel truck.
Played play(const std::string& script, bool freeMode = false) {
    dd::test::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    std::vector<std::string> args = {"--headless", "--prefs", prefs, "--script",
                                     dir.write("keys.jsonl", script), "--trace", trace};
    if (freeMode) {
        dd::PreferenceStore store(prefs);
        store.setInt("FreeMode", 1);
        store.setInt("FreeModeCarID", 3);
        args.insert(args.end(), {"--scene", "FreeMode2"});
    } else {
        args.insert(args.end(), {"--level", "1"});
    }
    const auto run = dd::test::runGame(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Played r;
    r.trace = dd::test::readTrace(trace);
    for (const json& e : r.trace)
        if (e.at("event") == "probe")
            r.probes.push_back(e.at("values"));
    return r;
}

std::string hintProbe(double t) {
    return R"({"t":)" + std::to_string(t) + R"(,"probe":[")" + kHint + R"(",")" + kHintText +
           R"(",")" + kKeys + R"(","static:UIManager.gear","static:UIManager.race",)" +
           R"("/Cameras/Cam3:VehicleCamera.Switch","/Canvas/ChaseView","/Canvas/CabView",)" +
           R"("/Vehicles/FuelTruck:VehicleControl.speed"]})" + "\n";
}

TEST(FirstMinutes, TheKeyboardAloneWalksTheTutorialOnceAndStartsTheTruck) {
    std::string script;
    auto at = [&](double t, const std::string& action) {
        script += R"({"t":)" + std::to_string(t) + "," + action + "}\n";
        script += hintProbe(t + 0.1);
    };
    at(0.5, R"("key":"Return")");    // 0: the objective's OK
    at(1.0, R"("key":"Space")");     // 1: clutch
    at(1.5, R"("key":"1")");         // 2: first gear, the clutch lets go
    at(2.0, R"("key":"C")");         // 3: camera
    script += R"({"t":2.5,"keydown":"Up"})" "\n";
    at(4.5, R"("keyup":"Up")");      // 4: the accelerator let go: the tutorial is done
    at(5.0, R"("key":"Return")");    // 5: the hint's OK
    at(5.5, R"("key":"C")");         // 6
    at(6.0, R"("key":"C")");         // 7
    at(6.5, R"("key":"C")");         // 8: back to the chase view
    script += R"({"t":7.0,"key":"Space"})" "\n";
    at(7.2, R"("key":"2")");         // 9: a later gear change repeats no step
    at(7.5, R"("key":"C")");         // 10: nor does a later camera press
    at(8.0, R"("key":"Space")");     // 11: the pad's gear steps work the same gearbox
    at(8.2, R"("key":"PadY")");      // 12: 2 -> 3
    script += R"({"t":8.5,"key":"Space"})" "\n";
    at(8.7, R"("key":"PadBack")");   // 13: 3 -> 2
    script += R"({"t":9.0,"quit":true})" "\n";

    const Played run = play(script);
    ASSERT_EQ(run.probes.size(), 14u);
    const auto& p = run.probes;
    auto hint = [&](std::size_t i) {
        return p[i][kHint]["active"] == true ? p[i][kHintText]["text"].get<std::string>() : "";
    };
    auto keys = [&](std::size_t i) { return p[i][kKeys]["text"].get<std::string>(); };
    EXPECT_EQ(hint(0), "PLEASE PRESS CLUTCH.");
    EXPECT_NE(keys(0).find("SPACE"), std::string::npos) << keys(0);
    EXPECT_EQ(hint(1), "PLEASE SHIFT GEAR.");
    EXPECT_NE(keys(1).find("1 - 6"), std::string::npos) << keys(1);
    EXPECT_EQ(hint(2), "NOW PRESS CAMERA TO SWITCH CAMERA.");
    EXPECT_EQ(p[2]["static:UIManager.gear"], 1);
    EXPECT_EQ(hint(3), "NOW PRESS RACE AND USE TILT TO STEER.");
    EXPECT_NE(keys(3).find("UP"), std::string::npos) << keys(3);
    EXPECT_GT(p[4]["/Vehicles/FuelTruck:VehicleControl.speed"].get<double>(), 3.0)
        << "the Up key drives the truck off";
    EXPECT_EQ(hint(4), "USE INDICATORS TO TURN LEFT OR RIGHT.");
    EXPECT_NE(keys(4).find("Q"), std::string::npos) << keys(4);
    EXPECT_EQ(hint(5), "") << "Return closes the hint";

    // One view per press of C, each named: chase, cab, roof, high, chase.
    const std::pair<std::size_t, int> views[] = {{3, 1}, {6, 2}, {7, 3}, {8, 0}};
    for (const auto& [i, view] : views)
        EXPECT_EQ(p[i]["/Cameras/Cam3:VehicleCamera.Switch"], view) << "probe " << i;
    EXPECT_EQ(p[3]["/Canvas/CabView"]["active"], true);
    EXPECT_EQ(p[3]["/Canvas/ChaseView"]["active"], false);
    EXPECT_EQ(p[6]["/Canvas/ChaseView"]["text"], "ROOF VIEW");
    EXPECT_EQ(p[7]["/Canvas/ChaseView"]["text"], "HIGH VIEW");
    EXPECT_EQ(p[8]["/Canvas/ChaseView"]["text"], "CHASE VIEW");

    EXPECT_EQ(p[9]["static:UIManager.gear"], 2);
    EXPECT_EQ(hint(9), "") << "a finished step's hint came back";
    EXPECT_EQ(hint(10), "") << "a finished step's hint came back";
    EXPECT_EQ(p[12]["static:UIManager.gear"], 3);
    EXPECT_EQ(p[13]["static:UIManager.gear"], 2);
}

// The navigation arrow floats clear of the truck in every view: over its roof in the chase and
// high views, ahead of the cab in the cab and roof views (where the roof is underfoot); the
// dial moves off the dashboard in the cab view.
TEST(FirstMinutes, TheArrowIsClearOfTheTruckInEveryView) {
    std::string script = R"({"t":0.3,"key":"Return"})" "\n";
    const std::string probe =
        R"(,"probe":["position:/Cameras/Cam3/Arrow","position:/Vehicles/FuelTruck","/Cameras/Cam3:VehicleCamera.Switch",)"
        R"("/Canvas/Tachometer:RectTransform.anchorMin"]})";
    for (int view = 0; view < 4; ++view) {
        if (view > 0)
            script += R"({"t":)" + std::to_string(0.4 + view) + R"(,"key":"C"})" "\n";
        script += R"({"t":)" + std::to_string(0.9 + view) + probe + "\n";
    }
    script += R"({"t":4.5,"quit":true})" "\n";
    const Played run = play(script);
    ASSERT_EQ(run.probes.size(), 4u);
    for (int view = 0; view < 4; ++view) {
        const json& p = run.probes[static_cast<std::size_t>(view)];
        ASSERT_EQ(p["/Cameras/Cam3:VehicleCamera.Switch"], view);
        const json& arrow = p["position:/Cameras/Cam3/Arrow"];
        const json& truck = p["position:/Vehicles/FuelTruck"];
        // The level starts facing east (+x); the fuel truck is 10 m long, its roof under 3 m.
        const double above = arrow[1].get<double>() - truck[1].get<double>();
        const double ahead = arrow[0].get<double>() - truck[0].get<double>();
        const bool overRoof = above > 2.2, pastFront = ahead > 5.5;
        EXPECT_TRUE(overRoof || pastFront) << "view " << view << ": " << above << " m up, " << ahead << " m ahead";
        if (view == 0 || view == 3) {
            EXPECT_GT(above, 2.2) << "view " << view;
        }
        // The dial leaves the cab's dashboard for the left of the screen in the cab view only.
        const json& dialAnchor = p["/Canvas/Tachometer:RectTransform.anchorMin"];
        EXPECT_EQ(dialAnchor, view == 1 ? json::array({0.0, 0.0}) : json::array({0.5, 1.0})) << "view " << view;
    }
}

// Free mode starts on the road, in the right lane, facing along it: the keys drive straight off.
TEST(FirstMinutes, FreeModeStartsInLaneReadyToDriveOff) {
    const std::string probe = R"(,"probe":["position:/Vehicles/FuelTruck"]})";
    const Played run = play(R"({"t":0.3,"key":"Return"})" "\n" R"({"t":0.4)" + probe + "\n" +
                                R"({"t":0.5,"key":"Space"}
{"t":0.7,"key":"1"}
{"t":0.9,"keydown":"Up"})" "\n" R"({"t":5.0)" + probe + "\n" R"({"t":5.1,"quit":true})" "\n",
                            true);
    ASSERT_EQ(run.probes.size(), 2u);
    const json& start = run.probes[0]["position:/Vehicles/FuelTruck"];
    const json& later = run.probes[1]["position:/Vehicles/FuelTruck"];
    // The depot road runs east along z = 600; its eastbound lane is z 596.5 … 600.
    EXPECT_GT(start[2].get<double>(), 596.5);
    EXPECT_LT(start[2].get<double>(), 600.0);
    EXPECT_GT(later[0].get<double>() - start[0].get<double>(), 5.0) << "it drove along the lane";
    EXPECT_NEAR(later[2].get<double>(), start[2].get<double>(), 0.3) << "and stayed in it";
    for (const json& e : run.trace) {
        if (e["event"] == "log") {
            EXPECT_EQ(e["text"].get<std::string>().find("Collision"), std::string::npos) << e.dump();
        }
    }
}

// Driven into the town's edge fence, the truck loses a life the player is shown (the warning,
// one heart fewer, for 2 s), and in reverse it backs away from what it hit.
TEST(FirstMinutes, ALifeLostIsShownAndTheTruckBacksAwayFromWhatItHit) {
    const std::string probe =
        R"(,"probe":["/Canvas/CollideWithObject","/Canvas/Lives/Life3","position:/Vehicles/FuelTruck",)"
        R"("/_Manager:GamePlay.lifeCounter"]})";
    const Played run = play(std::string(R"({"t":0.3,"key":"Return"}
{"t":0.4,"place":"/Vehicles/FuelTruck","position":[40,1.2,599],"yaw":0}
{"t":1.0,"key":"Space"}
{"t":1.2,"key":"1"}
{"t":1.4,"keydown":"Up"})") + "\n" +
                            R"({"t":6.0)" + probe + "\n" +
                            R"({"t":6.5,"keyup":"Up"}
{"t":7.0,"key":"Space"}
{"t":7.2,"key":"7"}
{"t":7.4,"keydown":"Up"})" "\n" +
                            R"({"t":10.4)" + probe + "\n" + R"({"t":10.5,"quit":true})" "\n");
    ASSERT_EQ(run.probes.size(), 2u);
    const json& hit = run.probes[0];
    const json& after = run.probes[1];
    EXPECT_EQ(hit["/_Manager:GamePlay.lifeCounter"], 2);
    EXPECT_EQ(hit["/Canvas/CollideWithObject"]["active"], true) << "the loss is shown";
    EXPECT_EQ(hit["/Canvas/Lives/Life3"]["active"], false);
    EXPECT_EQ(after["/Canvas/CollideWithObject"]["active"], false) << "for 2 s";
    EXPECT_EQ(after["/_Manager:GamePlay.lifeCounter"], 2) << "backing off costs nothing more";
    const double zHit = hit["position:/Vehicles/FuelTruck"][2];
    const double zAfter = after["position:/Vehicles/FuelTruck"][2];
    EXPECT_LT(zAfter, zHit - 2.0) << "the truck backed away from the fence";
}

}  // namespace
