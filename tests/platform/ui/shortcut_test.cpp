// A button's shortcut key works it like a finger: down presses, up releases (a click).
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Drives a button through its shortcut key and counts the clicks that result. The scene text wires
// the button's onClick to the counter by its registered name, and the key system turns flags set
// by the test into key events on the next frame. A press must hold the button without clicking,
// and the release must give exactly one click. A second test checks that a bad key name stops the
// scene from loading.
struct Counter : Behaviour {
    int clicks = 0;
    void Click() { ++clicks; }
};
// Feeds keys in the frame's input step, as the window backend does.
struct Keys : EngineSystem {
    explicit Keys(Engine& e) : engine(e) {}
    void poll() override {
        if (down)
            engine.input().pressKey(Key::Up);
        if (up)
            engine.input().releaseKey(Key::Up);
        // Clearing both flags makes each request last for one poll, so a held key comes from the
        // input state, not from repeated presses.
        down = up = false;
    }
    Engine& engine;
    bool down = false, up = false;
};

// Registration runs during static initialisation, before any test loads a scene naming this type.
const Register<Counter> registerCounter("TestClickCounter",
                                        [](auto& t) { t.op("Click", &Counter::Click); });

TEST(ButtonShortcut, HeldKeyHoldsTheButtonAndItsReleaseClicks) {
    test::EngineFixture fx;
    fx.writeScene("Demo", R"({ "objects": [
        { "name": "Counter", "components": [ { "type": "TestClickCounter" } ] },
        { "name": "Race", "components": [ { "type": "Button", "shortcut": "Up",
            "onClick": [ { "target": "/Counter:TestClickCounter", "op": "Click" } ] } ] } ] })");
    ASSERT_TRUE(fx.engine().scenes().loadNow("Demo"));
    fx.frames(1);
    auto* button = fx.world().find("Race")->getComponent<Button>();
    auto* counter = fx.world().find("Counter")->getComponent<Counter>();

    // The engine takes ownership; the cast is valid because the system passed in is a Keys.
    auto& keys = static_cast<Keys&>(fx.engine().addSystem(std::make_unique<Keys>(fx.engine())));
    keys.down = true;
    fx.frames(1);
    EXPECT_TRUE(button->pressed());
    fx.frames(5);  // beginFrame clears "went down", the key stays held
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(counter->clicks, 0);
    keys.up = true;
    fx.frames(1);
    EXPECT_FALSE(button->pressed());
    // The click arrives in the same frame as the release.
    EXPECT_EQ(counter->clicks, 1);
}

TEST(ButtonShortcut, UnknownKeyNameIsALoadErrorNamingTheField) {
    test::EngineFixture fx;
    fx.writeScene("Demo", R"({ "objects": [ { "name": "Race", "components": [
        { "type": "Button", "shortcut": "Tab" } ] } ] })");
    EXPECT_FALSE(fx.engine().scenes().loadNow("Demo"));
    EXPECT_NE(fx.logLines().back().find(
                  "object \"/Race\", field \"Button.shortcut\": expected a key name"),
              std::string::npos)
        << fx.logLines().back();
}

}  // namespace
}  // namespace dd
