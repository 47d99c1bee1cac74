// A career level driven through the HUD buttons with real trucks and real physics: clutch,
// gear 1, accelerator held, the fuel truck drives through its three checkpoints and the level
// completes. The same script must give the same trace, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

using namespace dd::core;

namespace dd {
namespace {

const char* kDrive = R"({"t":0.5,"click":"Clutch"}
{"t":0.7,"click":"1"}
{"t":1.0,"press":"Race"}
{"t":4.0,"probe":["/Vehicles/FuelTruck:VehicleControl.speed","/_Manager:GamePlay.currentTaskIndex"]}
{"t":20.0,"quit":true}
)";

std::string drive(const test::TempDir& dir, const std::string& name) {
    const std::string prefs = (dir.path() / (name + ".sqlite")).string();
    {
        PreferenceStore store(prefs);
        store.setInt(PrefKeys::LevelID, 1);
        store.setInt(PrefKeys::FreeMode, 0);
    }
    const std::string trace = (dir.path() / (name + ".jsonl")).string();
    const auto r =
        test::runGame({"--headless", "--scenes", test::repoRoot() + "/tests/fixtures/drive",
                       "--scene", "GamePlay", "--prefs", prefs, "--script",
                       dir.write("drive.jsonl", kDrive), "--trace", trace});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DriveScenario, HudDrivenTruckCompletesLevelOneTheSameWayEveryRun) {
    test::TempDir dir;
    const std::string first = drive(dir, "first");
    EXPECT_EQ(drive(dir, "second"), first);

    std::istringstream lines(first);
    double speedAt4 = -1;
    bool completed = false, resultScene = false;
    for (std::string line; std::getline(lines, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "probe")
            speedAt4 = e["values"]["/Vehicles/FuelTruck:VehicleControl.speed"];
        completed |=
            e["event"] == "pref" && e["key"] == "GameOver" && e["value"] == "LevelComplete";
        resultScene |= e["event"] == "scene" && e["name"] == "GameOver";
    }
    EXPECT_GT(speedAt4, 1.0) << "the accelerator moves the truck";
    EXPECT_TRUE(completed);
    EXPECT_TRUE(resultScene);
}

}  // namespace
}  // namespace dd
