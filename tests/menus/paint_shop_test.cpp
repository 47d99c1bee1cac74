// The paint shop (VehicleSelection) on the game's own scene, and the chosen paint on the
// player's trucks in the gameplay scenes.
#include <gtest/gtest.h>

#include "core/paint_palette.h"
#include "platform/base/preference_store.h"
#include "tests/support/menu_flow.h"

using namespace dd::core;

namespace dd {
namespace {

// A colour as probes report it: its channels.
nlohmann::json channels(const char* hex) {
    // An unreadable colour gives an empty optional, so callers pass only '#' with six or eight
    // digits. Six digits give alpha 1, as the probes report for opaque paint.
    const Color c = *Color::fromHex(hex);
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

TEST(PaintShop, StepsStopAtBothEndsAndSelectKeepsThePaint) {
    test::MenuFlow flow;
    // The index starts at 0. Left keeps it there, two Rights take it to 2, and four more would
    // make 6 but stop at the last paint. Ring n stands for index n - 1, so Ring6 lit at the end
    // means index 5. Probes are numbered from 0 in script order.
    const auto run =
        flow.run(R"({"t":0.1,"probe":["/Canvas/Rings/Ring1","/Truck/Looks/Cab/Shell:MeshRenderer.color"]}
{"t":0.2,"click":"Left"}
{"t":0.3,"probe":["/_Paint:VehicleSelection.index","/Canvas/Rings/Ring1","/Canvas/Rings/Ring2"]}
{"t":0.4,"click":"Right"}
{"t":0.5,"click":"Right"}
{"t":0.6,"probe":["/_Paint:VehicleSelection.index","/Canvas/Rings/Ring2","/Canvas/Rings/Ring3","/Truck/Looks/Cab/Shell:MeshRenderer.color"]}
{"t":0.7,"click":"Right"}
{"t":0.8,"click":"Right"}
{"t":0.9,"click":"Right"}
{"t":1.0,"click":"Right"}
{"t":1.1,"probe":["/_Paint:VehicleSelection.index","/Canvas/Rings/Ring5","/Canvas/Rings/Ring6"]}
{"t":1.2,"click":"Select"}
)",
                 "paint", "VehicleSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The shell's colour before any click is the baseline. The later check needs only a difference
    // from it, so no palette value is fixed here.
    const nlohmann::json factory = run.probe(0)["/Truck/Looks/Cab/Shell:MeshRenderer.color"];
    EXPECT_EQ(run.probe(0)["/Canvas/Rings/Ring1"]["active"], true);
    // Left at the first paint keeps it and switches the second indicator off.
    EXPECT_EQ(run.probe(1)["/_Paint:VehicleSelection.index"], 0);
    EXPECT_EQ(run.probe(1)["/Canvas/Rings/Ring1"]["active"], true);
    EXPECT_EQ(run.probe(1)["/Canvas/Rings/Ring2"]["active"], false);
    EXPECT_EQ(run.probe(2)["/_Paint:VehicleSelection.index"], 2);
    // Ring2 was lit in passing at index 1, so finding it off shows that a step clears the ring it
    // leaves.
    EXPECT_EQ(run.probe(2)["/Canvas/Rings/Ring2"]["active"], false);
    EXPECT_EQ(run.probe(2)["/Canvas/Rings/Ring3"]["active"], true);
    EXPECT_NE(run.probe(2)["/Truck/Looks/Cab/Shell:MeshRenderer.color"], factory);
    // Right at the last paint keeps it.
    EXPECT_EQ(run.probe(3)["/_Paint:VehicleSelection.index"], PaintPalette::Count - 1);
    EXPECT_EQ(run.probe(3)["/Canvas/Rings/Ring5"]["active"], false);
    EXPECT_EQ(run.probe(3)["/Canvas/Rings/Ring6"]["active"], true);
    // Seven steps come before Select, yet only one value is stored: stepping is a preview, and
    // Select alone writes the preference.
    const auto stored = run.events("pref", "key", "VehicleTexture");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["value"], PaintPalette::Count - 1);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"VehicleSelection", "LevelSelection"}));
}

TEST(PaintShop, BackLeadsToTheMainMenuAndTheCarScreenOpensTheShop) {
    test::MenuFlow flow;
    // The shop is opened from CarSelection, but Back goes to MainMenu and not to the screen it
    // came from.
    const auto run = flow.run(R"({"t":0.1,"click":"Paint"}
{"t":0.2,"click":"Back"}
)",
                              "back", "CarSelection");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"CarSelection", "VehicleSelection", "MainMenu"}));
}

TEST(PaintShop, TheChosenPaintColoursThePlayersTrucksInBothGameplayScenes) {
    for (const char* scene : {"GamePlay", "FreeMode2"}) {
        SCOPED_TRACE(scene);
        test::MenuFlow flow;
        {
            // The inner block closes the store before the game starts on the same profile. The
            // name must match the one given to flow.run, or the run would not see these values.
            PreferenceStore prefs(flow.prefsFile("painted"));
            prefs.setInt("VehicleTexture", 2);
            prefs.setInt("FreeMode", std::string(scene) == "FreeMode2" ? 1 : 0);
            prefs.setInt("FreeModeCarID", 3);
            prefs.setInt("LevelID", 1);
        }
        const auto run = flow.run(
            R"({"t":0.1,"probe":["/Vehicles/FuelTruck/Cab:MeshRenderer.color","/Vehicles/DumperTruck/Cab:MeshRenderer.color"]}
)",
            "painted", scene);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The stored 2 gives Colours[1], one lower, because index 0 is the factory paint and has
        // no palette entry. Both trucks are checked in each scene, so the paint must also reach a
        // truck the player isn't driving.
        EXPECT_EQ(run.probe(0)["/Vehicles/FuelTruck/Cab:MeshRenderer.color"],
                  channels(PaintPalette::Colours[1]));
        EXPECT_EQ(run.probe(0)["/Vehicles/DumperTruck/Cab:MeshRenderer.color"],
                  channels(PaintPalette::Colours[1]));
    }
    // The factory paint leaves the trucks as they are.
    test::MenuFlow flow;
    // Nothing is stored in this profile first, so a missing VehicleTexture must count as the
    // factory paint.
    const auto run = flow.run(R"({"t":0.1,"probe":["/Vehicles/FuelTruck/Cab:MeshRenderer.color"]}
)",
                              "factory", "GamePlay");
    EXPECT_EQ(run.probe(0)["/Vehicles/FuelTruck/Cab:MeshRenderer.color"], channels("#c9302c"));
}

}  // namespace
}  // namespace dd
