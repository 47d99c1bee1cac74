/*
 * Keeps one menu button focused and turns key presses into focus moves and clicks. Each update
 * finds the topmost open scope, collects the buttons allowed to take the focus, repairs the focus
 * if it is lost or the scope changed, lets a pressed button take it, and only then reads the keys.
 * Moves compare button rectangles through a scoring function that knows nothing of the navigator's
 * state. The focused object and the scope seen last are what carries over between updates.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"

namespace dd {
namespace {

// Geometry for navigation is read at the reference screen: moving between buttons depends on
// where they sit relative to each other, which the screen's shape hardly changes.
ui::Rect referenceRect(const GameObject& o) {
    return ui::rectOf(o, ui::Rect{{0.0f, 0.0f}, ui::kReferenceSize});
}

void click(Button& b) {
    b.press();
    b.release(true);
}

}  // namespace

// Later objects in draw order lie on top, so the last scope found wins; nullptr means no scope is
// open.
const FocusScope* FocusNavigator::openScope() const {
    const FocusScope* top = nullptr;
    for (GameObject* o : ui::drawOrder(gameObject().world()))
        if (const auto* s = o->getComponent<FocusScope>())
            top = s;
    return top;
}

std::vector<Button*> FocusNavigator::candidates() const {
    const FocusScope* scope = openScope();
    std::vector<Button*> out;
    for (GameObject* o : gameObject().world().activeObjects()) {
        auto* b = o->getComponent<Button>();
        if (b == nullptr || !b->isActiveAndEnabled() || !b->interactable ||
            o->getComponent<RectTransform>() == nullptr)
            continue;
        if (scope != nullptr && !o->transform().isChildOf(scope->transform()))
            continue;
        out.push_back(b);
    }
    return out;
}

// The first candidate with the name wins; if none has it, the focus stays where it was.
void FocusNavigator::Focus(const std::string& name) {
    for (Button* b : candidates()) {
        if (b->gameObject().name() == name) {
            focused = ObjectRef(&b->gameObject());
            return;
        }
    }
}

// Searches the candidates only, so a back button that is disabled, not interactable or outside the
// open scope is not clicked.
void FocusNavigator::clickNamed(const std::string& name) {
    if (name.empty())
        return;
    for (Button* b : candidates()) {
        if (b->gameObject().name() == name) {
            click(*b);
            return;
        }
    }
}

void FocusNavigator::move(glm::vec2 direction) {
    GameObject* from = focused.get();
    const auto options = candidates();
    std::vector<ui::Rect> rects;
    int self = -1;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (&options[i]->gameObject() == from)
            self = static_cast<int>(i);
        rects.push_back(referenceRect(options[i]->gameObject()));
    }
    if (self < 0)
        return;
    ui::Rect here = rects[static_cast<std::size_t>(self)];
    // Its slot is kept so that indices still match `options`. For up or left this far rectangle
    // counts as ahead and wins when nothing else does, hence the `next != self` test below.
    rects[static_cast<std::size_t>(self)] = ui::Rect{{-1e6f, -1e6f}, {0.0f, 0.0f}};  // not itself
    const int next = ui::nextInDirection(here, rects, direction);
    if (next >= 0 && next != self)
        focused = ObjectRef(&options[static_cast<std::size_t>(next)]->gameObject());
}

void FocusNavigator::update() {
    const FocusScope* scope = openScope();
    const auto options = candidates();
    GameObject* current = focused.get();
    bool valid = false;
    for (Button* b : options)
        valid |= &b->gameObject() == current;
    // Closing a dialog also changes the scope, so the focus then goes to the `first` button of
    // what is underneath, not to the one focused before the dialog opened.
    if (!valid || scope != lastScope_.get()) {
        // A new screen or dialog: focus its first button.
        focused = ObjectRef();
        const std::string& want = scope != nullptr ? scope->first : first;
        if (!want.empty())
            Focus(want);
        // Still empty when `want` is empty or names no candidate.
        if (!focused.get() && !options.empty())
            focused = ObjectRef(&options.front()->gameObject());
        lastScope_ = scope;
    }
    // A finger or the mouse on a button takes the focus along, so keys go on from there.
    for (Button* b : options)
        if (b->pressed())
            focused = ObjectRef(&b->gameObject());
    const Input& in = engine().input();
    if (in.keyDown(Key::Up))
        move({0.0f, -1.0f});
    if (in.keyDown(Key::Down))
        move({0.0f, 1.0f});
    if (in.keyDown(Key::Left))
        move({-1.0f, 0.0f});
    if (in.keyDown(Key::Right))
        move({1.0f, 0.0f});
    if (in.keyDown(Key::Return) || in.keyDown(Key::PadA)) {
        if (GameObject* o = focused.get())
            if (auto* b = o->getComponent<Button>())
                click(*b);
        // One update clicks either the focused button or the back button, not both.
        return;
    }
    // An open scope with an empty `back` makes the key do nothing; the navigator's own `back` is
    // not used instead.
    if (in.keyDown(Key::Escape) || in.keyDown(Key::PadB))
        clickNamed(scope != nullptr ? scope->back : back);
}

namespace ui {

GameObject* focusedButton(World& world) {
    auto* nav = world.findObjectOfType<FocusNavigator>();
    // While something has captured the input (a full-screen ad), the screen under it has no
    // focus to show.
    if (nav == nullptr || !nav->isActiveAndEnabled() || world.engine().input().captured())
        return nullptr;
    GameObject* o = nav->focused.get();
    return o != nullptr && o->activeInHierarchy() ? o : nullptr;
}

// Expects `d` to be a unit vector along one axis. Moving down from a button 200 wide centred at
// (0, 0), one of the same width at (0, 100) scores 100; one at (250, 60) has a gap of 250 - 100 -
// 100 = 50 and scores 60 + 100 + 2.5 = 162.5, so the first is chosen.
int nextInDirection(const Rect& from, const std::vector<Rect>& options, glm::vec2 d) {
    const glm::vec2 c = from.center();
    const glm::vec2 side(-d.y, d.x);
    const auto halfAcross = [&](const Rect& r) { return std::fabs(glm::dot(r.size, side)) * 0.5f; };
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const glm::vec2 delta = options[i].center() - c;
        const float ahead = glm::dot(delta, d);
        // Drops buttons behind or level with the start, including the start itself.
        if (ahead <= 1.0f)
            continue;
        // Sideways, what counts is the gap between the two buttons (none when they overlap
        // across the move), with the centres' offset only to break ties.
        const float across = std::fabs(glm::dot(delta, side));
        const float gap = std::max(0.0f, across - halfAcross(from) - halfAcross(options[i]));
        const float score = ahead + 2.0f * gap + 0.01f * across;
        // On equal scores the earlier option stays.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace ui

static const Register<FocusScope> registerFocusScope("FocusScope", [](auto& t) {
    t.field("back", &FocusScope::back);
    t.field("first", &FocusScope::first);
});

static const Register<FocusNavigator> registerFocusNavigator("FocusNavigator", [](auto& t) {
    t.field("back", &FocusNavigator::back);
    t.field("first", &FocusNavigator::first);
    // A focus preset here survives the first update if it is a candidate and no scope is open,
    // since `lastScope_` starts empty.
    t.field("focused", &FocusNavigator::focused);
    t.op("Focus", &FocusNavigator::Focus);
});

}  // namespace dd
