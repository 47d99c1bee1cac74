// A real fuel truck driven through the HUD in free mode: its brake, reverse and indicator lamps
// follow the controller and the HUD's indicator buttons, and the indicators blink in step
// with the HUD's blinker.
#include <gtest/gtest.h>

#include <map>

#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

using namespace dd::core;

namespace dd {
namespace {

const std::string kTruck = "/Vehicles/FuelTruck";
const std::string kBrake = kTruck + "/BrakeLightL:Light.intensity";
const std::string kReverse = kTruck + "/ReverseLight:Light.intensity";
const std::string kRearLeft = kTruck + "/Looks/RearLamps/IndicatorL:Light.intensity";
const std::string kFrontLeft = kTruck + "/Looks/Cab/IndicatorFL:Light.intensity";
const std::string kRearRight = kTruck + "/Looks/RearLamps/IndicatorR:Light.intensity";
const std::string kHudBlinker = "/Canvas/IndicatorLights/LeftBlink";

// Clutch and gear 1, accelerate, brake, the left indicator on and off again, then stop,
// reverse gear (button 7) and accelerate backwards. The HUD's blink animation starts with
// the indicator click at 5.0 s and toggles every 0.5 s, the first toggle at once: dark from
// 5.0, lit from 5.5, dark from 6.0.
const char* kScript = R"({"t":0.5,"click":"Clutch"}
{"t":0.6,"probe":["LAMPS"]}
{"t":0.7,"click":"1"}
{"t":1.0,"press":"Race"}
{"t":4.0,"probe":["LAMPS"]}
{"t":4.0,"release":"Race"}
{"t":4.0,"press":"Brake"}
{"t":4.6,"probe":["LAMPS"]}
{"t":5.0,"click":"IndicatorL"}
{"t":5.25,"probe":["LAMPS"]}
{"t":5.75,"probe":["LAMPS"]}
{"t":6.25,"probe":["LAMPS"]}
{"t":6.75,"probe":["LAMPS"]}
{"t":7.0,"click":"IndicatorL"}
{"t":7.25,"probe":["LAMPS"]}
{"t":7.75,"probe":["LAMPS"]}
{"t":8.0,"release":"Brake"}
{"t":8.2,"click":"Clutch"}
{"t":8.4,"click":"7"}
{"t":8.6,"press":"Race"}
{"t":11.0,"probe":["LAMPS"]}
{"t":11.5,"quit":true}
)";

struct Lamps {
    double brake, reverse, left, frontLeft, right;
    bool hudBlinker;
};

TEST(TruckLamps, BrakeReverseAndIndicatorLampsFollowTheControllerAndTheHud) {
    test::TempDir dir;
    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    {
        PreferenceStore store(prefs);
        store.setInt(PrefKeys::FreeMode, 1);
        store.setInt(PrefKeys::FreeModeCarID, 3);
    }
    std::string script = kScript;
    const std::string lamps = "\"" + kBrake + "\",\"" + kReverse + "\",\"" + kRearLeft + "\",\"" +
                              kFrontLeft + "\",\"" + kRearRight + "\",\"" + kHudBlinker + "\"";
    for (auto at = script.find("\"LAMPS\""); at != std::string::npos; at = script.find("\"LAMPS\""))
        script.replace(at, 7, lamps);
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const auto run =
        test::runGame({"--headless", "--scenes", test::repoRoot() + "/tests/fixtures/drive",
                       "--scene", "GamePlay", "--prefs", prefs, "--script",
                       dir.write("lamps.jsonl", script), "--trace", trace});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::map<double, Lamps> at;
    for (const auto& e : test::readTrace(trace)) {
        if (e["event"] != "probe")
            continue;
        const auto& v = e["values"];
        at[e["t"].get<double>()] = {
            v[kBrake].get<double>(),     v[kReverse].get<double>(),
            v[kRearLeft].get<double>(),  v[kFrontLeft].get<double>(),
            v[kRearRight].get<double>(), v[kHudBlinker]["active"].get<bool>()};
    }
    ASSERT_EQ(at.size(), 10u);
    // Standing: brake lamps lit; driving off: dark; braking: lit again. No reverse lamp yet.
    EXPECT_EQ(at[0.6].brake, 8.0);
    EXPECT_EQ(at[4.0].brake, 0.0);
    EXPECT_EQ(at[4.6].brake, 8.0);
    for (double t : {0.6, 4.0, 4.6})
        EXPECT_EQ(at[t].reverse, 0.0) << t;
    // The left indicator blinks with the HUD's blinker, front and rear; the right stays dark.
    const std::pair<double, bool> blink[] = {{5.25, false}, {5.75, true},  {6.25, false},
                                             {6.75, true},  {7.25, false}, {7.75, false}};
    for (const auto& [t, lit] : blink) {
        EXPECT_EQ(at[t].hudBlinker, lit) << t;
        EXPECT_EQ(at[t].left, lit ? 1.0 : 0.0) << t;
        EXPECT_EQ(at[t].frontLeft, lit ? 1.0 : 0.0) << t;
        EXPECT_EQ(at[t].right, 0.0) << t;
    }
    for (double t : {0.6, 4.0, 4.6})
        EXPECT_EQ(at[t].left, 0.0) << t;
    // Backing up in reverse: reverse lamp lit, brake lamps dark.
    EXPECT_EQ(at[11.0].reverse, 8.0);
    EXPECT_EQ(at[11.0].brake, 0.0);
}

}  // namespace
}  // namespace dd
