// The windowed game's screenshot of the demo scene under Xvfb with Mesa's software renderer:
// the picture is not blank, and the HUD title sits where the layout puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/ui/ui_layout.h"
#include "tests/platform/render/display.h"
#include "tests/support/test_support.h"

namespace {

using namespace dd;

TEST(RenderScreenshot, DemoSceneShowsWorldAndHudWhereTheLayoutPutsIt) {
    if (!test::XDisplay::ensure()) {
        GTEST_SKIP() << "no X display and no Xvfb";
    }
    const std::string bin = test::gameBinary();
    // A folder of this run's own: two copies on one store would refuse the second.
    const test::TempDir dir;
    const auto file = dir.path() / "dd_render_demo.png";
    const std::string prefs = (dir.path() / "dd_render_demo.sqlite").string();
    const std::string cmd = bin + " --scene Demo --prefs " + prefs + " --screenshot " +
                            file.string() + " --at 0.5 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    Bitmap shot;
    ASSERT_TRUE(images::readPng(file.string(), shot));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    auto px = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 4;
        return glm::ivec3(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]);
    };

    // Not blank: many colours over the frame (sky, grass, road, truck, HUD).
    std::set<int> colours;
    for (int y = 0; y < shot.height; y += 8) {
        for (int x = 0; x < shot.width; x += 8) {
            const auto c = px(x, y) / 16;
            colours.insert(c.r * 256 + c.g * 16 + c.b);
        }
    }
    EXPECT_GT(colours.size(), 25u);

    // The title "Depot Drive" (white, 48 px) is centred in its panel: top centre, 520 × 90,
    // 16 px from the top. Its white ink must be centred there.
    const ui::Rect panel =
        ui::place({{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {520, 90}, {0, 16}}, {{0, 0}, {1280, 720}});
    glm::ivec2 lo(10000), hi(-1);
    int white = 0;
    for (int y = 0; y < 200; ++y) {  // the upper band: title, hint, sky, the building
        for (int x = 0; x < shot.width; ++x) {
            const auto c = px(x, y);
            if (c.r > 235 && c.g > 235 && c.b > 235) {
                lo = glm::min(lo, glm::ivec2(x, y));
                hi = glm::max(hi, glm::ivec2(x, y));
                ++white;
            }
        }
    }
    ASSERT_GT(white, 300) << "title ink";
    EXPECT_GE(lo.x, panel.min.x);
    EXPECT_LE(hi.x, panel.max().x);
    EXPECT_GE(lo.y, panel.min.y);
    EXPECT_LE(hi.y, panel.max().y);
    const float inkWidth = static_cast<float>(hi.x - lo.x);
    EXPECT_NEAR(inkWidth, text::Font::defaultFont()->measure("Depot Drive", 48), 12.0f);
    EXPECT_NEAR((lo.x + hi.x) / 2.0f, panel.center().x, 4.0f);
    EXPECT_NEAR((lo.y + hi.y) / 2.0f, panel.center().y, 8.0f);
    std::filesystem::remove(file);
    std::filesystem::remove(prefs);
}

}  // namespace
