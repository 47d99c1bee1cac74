// The window system's frames: each is shown when the next is about to be drawn, and the first
// time one is shown the game says how long after start that was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/window/window_system.h"
#include "tests/platform/render/display.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

TEST(WindowSystem, ShowsEachFrameAsTheNextIsDrawnAndLogsTheFirstOnce) {
    if (!test::XDisplay::ensure()) {
        GTEST_SKIP() << "no X display and no Xvfb";
    }
    window::Config c;
    c.width = 160;
    c.height = 120;
    c.hidden = true;
    c.vsync = false;
    auto win = window::open(c);
    ASSERT_TRUE(win);
    test::TempDir dir;
    EngineOptions o;
    o.headless = false;
    o.prefsFile = (dir.path() / "prefs.sqlite").string();
    Engine engine(o);
    engine.audio().openDevice(true);
    auto& system = static_cast<WindowSystem&>(
        engine.addSystem(std::make_unique<WindowSystem>(engine, std::move(win))));
    ASSERT_TRUE(system.ok());
    std::vector<std::string> shown;
    const int sink = log::addSink([&](log::Level, std::string_view text) {
        if (text.starts_with("First frame shown "))
            shown.emplace_back(text);
    });
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(shown.empty()) << "drawn, not shown until the next frame is drawn";
    engine.frame(1.0 / 60.0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].ends_with(" ms after start")) << shown[0];
    engine.frame(1.0 / 60.0);
    system.present();
    system.present();  // nothing drawn since: nothing to show
    EXPECT_EQ(shown.size(), 1u);
    log::removeSink(sink);
}

}  // namespace
}  // namespace dd
