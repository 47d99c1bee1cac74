// The menu screens in the windowed game under Xvfb: each one draws (not a blank frame), and
// the focused button carries the yellow focus frame where its layout puts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/render/image.h"
#include "tests/platform/render/display.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Photographs a scene; on failure `why` says what the game printed.
bool shoot(const std::string& scene, const fs::path& file, const test::TempDir& dir, Bitmap& out,
           std::string& why) {
    const test::RunResult r =
        test::runGame({"--scene", scene, "--prefs", (dir.path() / "prefs.sqlite").string(),
                       "--screenshot", file.string(), "--at", "0.5"});
    why = "exit " + std::to_string(r.exitCode) + ": " + r.output;
    return r.exitCode == 0 && images::readPng(file.string(), out);
}

glm::ivec3 pixel(const Bitmap& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * b.width + x) * 4;
    return {b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]};
}

TEST(MenuRender, EveryMenuScreenDrawsAndTheMainMenuShowsItsFocus) {
    if (!test::XDisplay::ensure())
        GTEST_SKIP() << "no X display and no Xvfb";
    test::TempDir dir;
    for (const char* scene :
         {"Splash", "MainMenu", "LevelSelection", "CarSelection", "GameOver", "VehicleSelection"}) {
        SCOPED_TRACE(scene);
        Bitmap shot;
        std::string why;
        ASSERT_TRUE(shoot(scene, dir.path() / (std::string(scene) + ".png"), dir, shot, why))
            << why;
        ASSERT_EQ(shot.width, 1280);
        std::set<int> colours;
        for (int y = 0; y < shot.height; y += 8)
            for (int x = 0; x < shot.width; x += 8) {
                const auto c = pixel(shot, x, y) / 16;
                colours.insert(c.r * 256 + c.g * 16 + c.b);
            }
        EXPECT_GT(colours.size(), 12u);
        if (std::string(scene) != "MainMenu")
            continue;
        // Play (380 × 116, 10 px below the centre) has the focus: yellow just outside its
        // edges, the amber button inside.
        auto yellow = [](glm::ivec3 c) { return c.r > 230 && c.g > 190 && c.b < 120; };
        EXPECT_TRUE(yellow(pixel(shot, 640, 312))) << "above Play";
        EXPECT_TRUE(yellow(pixel(shot, 640, 427))) << "below Play";
        EXPECT_TRUE(yellow(pixel(shot, 450, 370))) << "left of Play";
        EXPECT_FALSE(yellow(pixel(shot, 640, 100))) << "the title is amber, not the frame";
    }
}

}  // namespace
}  // namespace dd
