// Broken content through the real binary: the game plays on, and each broken resource is one
// error line, however often the game asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

using namespace dd::core;

namespace dd {
namespace {

namespace fs = std::filesystem;

int linesHolding(const std::string& output, const std::string& part) {
    int n = 0;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        n += l.find(part) != std::string::npos;
    return n;
}

// Every grounded wheel of the truck asks for its dust prefab each physics step until it has
// one: a broken prefab is reported once, not 200 times a second.
TEST(BadContent, ABrokenWheelDustPrefabIsReportedOnce) {
    test::TempDir dir;
    const fs::path scenes = dir.path() / "scenes";
    fs::create_directories(scenes / "prefabs");
    for (const auto& e : fs::directory_iterator(test::repoRoot() + "/tests/fixtures/drive"))
        fs::copy_file(e.path(), scenes / e.path().filename());
    dir.write("scenes/prefabs/WheelDust.json", "{ \"name\": \"WheelDust\", \"components\": [ { \"type\": \"NoSuchThing\" } ] }");
    const std::string prefs = (dir.path() / "p.sqlite").string();
    {
        PreferenceStore store(prefs);
        store.setInt(PrefKeys::LevelID, 1);
        store.setInt(PrefKeys::FreeMode, 0);
    }
    const auto r = test::runGame({"--headless", "--scenes", scenes.string(), "--scene", "GamePlay",
                                  "--prefs", prefs, "--seconds", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
    EXPECT_EQ(linesHolding(r.output, "WheelDust.json"), 1) << r.output.substr(0, 3000);
    EXPECT_EQ(linesHolding(r.output, "NoSuchThing"), 1) << r.output.substr(0, 3000);
}

}  // namespace
}  // namespace dd
