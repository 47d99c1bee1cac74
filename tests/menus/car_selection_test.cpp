// The free-mode truck choice on the game's own scene: stepping stops at the ends, every step
// is stored, the cards' figures are the trucks' own, Select drives off at once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/scene_loader.h"
#include "tests/support/menu_flow.h"

namespace dd {
namespace {

// Plays timed scripts of clicks and probes on the truck selection scene and checks the trace that
// each run leaves behind. Probes are numbered in script order and show the state at their moment,
// while preference, scene and log events cover the whole run. The stored truck id is the thread
// through all the tests: stepping changes it, the spec card follows it and Select drives off with
// it.
std::vector<nlohmann::json> stored(const test::FlowRun& run) {
    return run.events("pref", "key", "FreeModeCarID");
}

TEST(CarSelection, SteppingStoresEachTruckAndStopsAtTheEnds) {
    test::MenuFlow flow;
    const auto run = flow.run(
        R"({"t":0.1,"probe":["pref:FreeMode","pref:FreeModeCarID","/Main Camera/TruckLoader"]}
{"t":0.2,"click":"Prev"}
{"t":0.3,"click":"Next"}
{"t":0.4,"click":"Next"}
{"t":0.5,"click":"Next"}
{"t":0.6,"click":"Next"}
{"t":0.7,"probe":["pref:FreeModeCarID","/Main Camera/DumperTruck","/Main Camera/FuelTruck"]}
{"t":0.8,"click":"Prev"}
{"t":0.9,"probe":["pref:FreeModeCarID","/Main Camera/FuelTruck","/Main Camera/DumperTruck"]}
)",
        "steps", "CarSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The first probe comes before any click, so these values are set by opening the scene alone.
    EXPECT_EQ(run.probe(0)["pref:FreeMode"], 1);
    EXPECT_EQ(run.probe(0)["pref:FreeModeCarID"], 1);
    EXPECT_EQ(run.probe(0)["/Main Camera/TruckLoader"]["active"], true);
    // The whole sequence of stored ids is compared, so a wrong id that was corrected a moment
    // later would fail too.
    std::vector<int> values;
    for (const auto& e : stored(run))
        values.push_back(e["value"]);
    // Opening stores 1; previous on 1 and the fourth next change nothing.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 3}));
    EXPECT_TRUE(run.logged("FreeModeCarID3"));
    // Id 4 shows the dumper truck and id 3 the fuel truck. Both are probed each time, so the truck
    // left behind must be hidden as well as the new one shown.
    EXPECT_EQ(run.probe(1)["/Main Camera/DumperTruck"]["active"], true);
    EXPECT_EQ(run.probe(1)["/Main Camera/FuelTruck"]["active"], false);
    EXPECT_EQ(run.probe(2)["/Main Camera/FuelTruck"]["active"], true);
    EXPECT_EQ(run.probe(2)["/Main Camera/DumperTruck"]["active"], false);
}

TEST(CarSelection, SpecCardShowsTheFiguresOfTheTruckItself) {
    test::MenuFlow flow;
    // Opening starts at id 1, so two steps lead to id 3, the fuel truck, and Specs must open
    // Card3.
    const auto run = flow.run(R"({"t":0.1,"click":"Next"}
{"t":0.2,"click":"Next"}
{"t":0.3,"click":"Specs"}
{"t":0.4,"probe":["/Specs/Card3","/Specs/Card3/Panel/Figures"]}
{"t":0.5,"click":"CloseSpecs"}
{"t":0.6,"probe":["/Specs/Card3"]}
)",
                              "specs", "CarSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.probe(0)["/Specs/Card3"]["active"], true);
    const std::string text = run.probe(0)["/Specs/Card3/Panel/Figures"]["text"];

    // The expected figures come from the fuel truck's prefab and the truck bench's file.
    std::string error;
    const auto prefab =
        SceneLoader::parseFile(test::repoRoot() + "/scenes/prefabs/FuelTruck.json", error);
    const auto figures =
        SceneLoader::parseFile(test::repoRoot() + "/scenes/truck_figures.json", error);
    ASSERT_TRUE(prefab && figures) << error;
    // Each figure stays 0 if its component is not found in the prefab, and the card's text then
    // fails to match.
    double mass = 0, power = 0;
    int forward = 0;
    for (const auto& c : (*prefab)["components"]) {
        if (c["type"] == "Rigidbody")
            mass = c["mass"];
        if (c["type"] == "VehicleControl") {
            power = c["carSetting"]["carPower"];
            // Counts the entries above zero only, so entries of zero or below do not add to the
            // number. A list of -4, 0, 8, 5 would give 2, shown on the card as "2 + reverse".
            for (const auto& g : c["carSetting"]["gears"])
                forward += g.get<double>() > 0 ? 1 : 0;
        }
    }
    const double top = (*figures)["FuelTruck"]["topSpeed"];
    // Rounds to the nearest whole number as the card must: a mass of 12600 becomes 12.6 and reads
    // "13 t".
    auto whole = [](double v) { return std::to_string(std::lround(v)); };
    EXPECT_NE(text.find("Fuel truck"), std::string::npos) << text;
    EXPECT_NE(text.find("Mass: " + whole(mass / 1000) + " t"), std::string::npos) << text;
    EXPECT_NE(text.find("Power: " + whole(power)), std::string::npos) << text;
    EXPECT_NE(text.find("Drive: rear wheels"), std::string::npos) << text;
    EXPECT_NE(text.find("Gears: " + std::to_string(forward) + " + reverse"), std::string::npos)
        << text;
    // The bench file holds metres per second, so 25 there would have to read 90 km/h here.
    EXPECT_NE(text.find("Top speed: " + whole(top * 3.6) + " km/h"), std::string::npos) << text;
    EXPECT_EQ(run.probe(1)["/Specs/Card3"]["active"], false);
}

TEST(CarSelection, SelectDrivesOffWithTheTruckOnShowAtOnce) {
    test::MenuFlow flow;
    const auto run = flow.run(R"({"t":0.1,"click":"Next"}
{"t":0.5,"click":"Select"}
{"t":0.6,"probe":["pref:FreeModeCarID","pref:FreeMode","/Vehicles/CarTransporter"]}
)",
                              "select", "CarSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto free = run.events("scene", "name", "FreeMode2");
    ASSERT_EQ(free.size(), 1u);
    // The scene event must carry the click's own time. Even one frame of delay, about 0.017 s, is
    // far outside this tolerance.
    EXPECT_NEAR(free[0]["t"].get<double>(), 0.5, 1e-6) << "loaded at the end of the click's frame";
    EXPECT_EQ(run.probe(0)["pref:FreeModeCarID"], 2);
    // This probe runs after the change of scene, so it finds the truck under the driving scene's
    // Vehicles and no longer under the menu's camera.
    EXPECT_EQ(run.probe(0)["/Vehicles/CarTransporter"]["active"], true);
}

}  // namespace
}  // namespace dd
