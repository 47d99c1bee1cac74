// Keyboard and pad navigation of buttons: arrows move the focus to the nearest button that
// way, Return or pad A clicks it, Escape or pad B clicks the back button, an open dialog's
// scope holds the focus, and the layer order puts a dialog over the buttons for pointers too.
#include <gtest/gtest.h>

#include <optional>

#include "platform/frame/engine_system.h"
#include "platform/frame/input.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Records which buttons were clicked, and opens and closes objects for them.
class ClickRecorder : public Behaviour {
  public:
    std::vector<std::string> clicks;
    void Clicked(const std::string& name) { clicks.push_back(name); }
    void Open(GameObject* o) { o->setActive(true); }
    void Close(GameObject* o) { o->setActive(false); }
};
const Register<ClickRecorder> registerClickRecorder("FocusTestClickRecorder", [](auto& t) {
    t.op("Clicked", &ClickRecorder::Clicked);
    t.op("Open", &ClickRecorder::Open);
    t.op("Close", &ClickRecorder::Close);
});

// Presses and releases a key in the frame's input step, as the window backend does.
struct KeyTap : EngineSystem {
    explicit KeyTap(Engine& e) : engine(e) {}
    void poll() override {
        if (pending) {
            engine.input().pressKey(*pending);
            engine.input().releaseKey(*pending);
        }
        pending.reset();
    }
    Engine& engine;
    std::optional<Key> pending;
};

// A 2 × 2 grid of buttons A B / C D (D cannot be worked), a Back button, a dialog (inactive)
// on a higher layer with its own OK button, and one more button "Late" after it.
const char* kScene = R"({ "objects": [
  { "name": "Log", "components": [ { "type": "FocusTestClickRecorder" } ] },
  { "name": "Canvas", "components": [ { "type": "FocusNavigator", "first": "B", "back": "Back" } ],
    "children": [
      { "name": "A", "components": [ { "type": "RectTransform", "offset": [-100, -100] },
          { "type": "Button", "onClick": [ { "target": "/Log", "op": "Clicked", "arg": "A" } ] } ] },
      { "name": "B", "components": [ { "type": "RectTransform", "offset": [100, -100] },
          { "type": "Button", "onClick": [ { "target": "/Log", "op": "Clicked", "arg": "B" } ] } ] },
      { "name": "C", "components": [ { "type": "RectTransform", "offset": [-100, 100] },
          { "type": "Button", "onClick": [ { "target": "/Log", "op": "Open", "arg": "/Canvas/Dialog" } ] } ] },
      { "name": "D", "components": [ { "type": "RectTransform", "offset": [100, 100] }, { "type": "Button", "interactable": false } ] },
      { "name": "Back", "components": [ { "type": "RectTransform", "offset": [0, 300] },
          { "type": "Button", "onClick": [ { "target": "/Log", "op": "Clicked", "arg": "Back" } ] } ] },
      { "name": "Dialog", "active": false, "components": [ { "type": "RectTransform", "size": [1280, 720] },
          { "type": "Image" }, { "type": "FocusScope", "back": "OK" }, { "type": "UiLayer", "order": 5 } ],
        "children": [
          { "name": "OK", "components": [ { "type": "RectTransform", "offset": [300, 0] },
              { "type": "Button", "onClick": [ { "target": "/Log", "op": "Close", "arg": "/Canvas/Dialog" } ] } ] } ] }
  ] },
  { "name": "Late", "components": [ { "type": "RectTransform", "offset": [100, 300] }, { "type": "Button" } ] }
] })";

class Focus : public test::EngineFixture {
  public:
    Focus() : keys(static_cast<KeyTap&>(engine().addSystem(std::make_unique<KeyTap>(engine())))) {
        writeScene("Demo", kScene);
        EXPECT_TRUE(engine().scenes().loadNow("Demo"));
        frames(2);
    }
    std::string focused() {
        GameObject* o = world().find("Canvas")->getComponent<FocusNavigator>()->focused.get();
        return o ? o->name() : "";
    }
    void key(Key k) {
        keys.pending = k;
        frames(1);
    }
    KeyTap& keys;
    const std::vector<std::string>& clicks() {
        return world().find("Log")->getComponent<ClickRecorder>()->clicks;
    }
};

TEST(UiFocus, ArrowsMoveToTheNearestButtonThatWayAndSkipThoseThatCannotBeWorked) {
    Focus f;
    EXPECT_EQ(f.focused(), "B");
    f.key(Key::Left);
    EXPECT_EQ(f.focused(), "A");
    f.key(Key::Left);
    EXPECT_EQ(f.focused(), "A") << "nothing further left";
    f.key(Key::Down);
    EXPECT_EQ(f.focused(), "C");
    f.key(Key::Right);
    EXPECT_EQ(f.focused(), "Back") << "D cannot be worked; the nearest one to the right is Back";
    f.key(Key::Right);
    EXPECT_EQ(f.focused(), "Late");
}

TEST(UiFocus, ReturnAndPadAWorkTheFocusedButtonEscapeAndPadBTheBackButton) {
    Focus f;
    f.key(Key::Return);
    f.key(Key::PadA);
    f.key(Key::Escape);
    f.key(Key::PadB);
    EXPECT_EQ(f.clicks(), (std::vector<std::string>{"B", "B", "Back", "Back"}));
}

TEST(UiFocus, AnOpenDialogHoldsTheFocusAndItsBackButtonClosesIt) {
    Focus f;
    f.key(Key::Left);
    f.key(Key::Down);
    ASSERT_EQ(f.focused(), "C");
    f.key(Key::Return);  // opens the dialog
    f.frames(1);
    EXPECT_EQ(f.focused(), "OK");
    f.key(Key::Left);
    EXPECT_EQ(f.focused(), "OK") << "the buttons under the dialog cannot take the focus";
    f.key(Key::Escape);
    EXPECT_FALSE(f.world().findByPath("/Canvas/Dialog")->activeSelf());
    EXPECT_TRUE(f.clicks().empty()) << "back meant the dialog's OK, not the screen's Back";
    f.frames(1);
    EXPECT_EQ(f.focused(), "B");
}

TEST(UiFocus, AButtonHeldByAPointerTakesTheFocus) {
    Focus f;
    f.world().find("A")->getComponent<Button>()->press();
    f.frames(1);
    EXPECT_EQ(f.focused(), "A");
    f.key(Key::Right);
    EXPECT_EQ(f.focused(), "B");
}

TEST(UiFocus, ADialogOnAHigherLayerCoversLaterButtonsForPointers) {
    Focus f;
    f.world().findByPath("/Canvas/Dialog")->setActive(true);
    f.frames(1);
    // "Late" comes after the dialog in the scene but lies under it: the dialog's layer wins.
    ui::PointerRouter router;
    const glm::vec2 late((640.0f + 100.0f) / 1280.0f, (360.0f + 300.0f) / 720.0f);
    router.handle(f.world(), {0, PointerEvent::Phase::Down, late}, ui::kReferenceSize);
    EXPECT_FALSE(f.world().find("Late")->getComponent<Button>()->pressed());
    EXPECT_EQ(ui::drawOrder(f.world()).back()->name(), "OK");
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

TEST(UiFocus, AMoveCountsTheSidewaysGapBetweenButtonsNotTheirCentres) {
    // A small "+" over a wide "Change" offset to the left, and another "+" further down in
    // the same column: down reaches the wide button that overlaps the column first.
    const ui::Rect plus{{228, 0}, {84, 72}};
    const std::vector<ui::Rect> below = {{{128, 90}, {184, 72}}, {{228, 180}, {84, 72}}};
    EXPECT_EQ(ui::nextInDirection(plus, below, {0, 1}), 0);
    EXPECT_EQ(ui::nextInDirection(plus, below, {0, -1}), -1) << "nothing above";
    // Two equally near ones: the one whose centre is closer sideways.
    const std::vector<ui::Rect> row = {{{0, 200}, {230, 76}}, {{250, 200}, {230, 76}}};
    EXPECT_EQ(ui::nextInDirection({{200, 0}, {380, 116}}, row, {0, 1}), 1);
}

}  // namespace
}  // namespace dd
