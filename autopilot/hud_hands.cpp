#include "autopilot/hud_hands.h"

#include "core/driver_input.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/ui/widgets.h"

namespace dd::autopilot {

bool handsFromName(const std::string& name, Hands& out) {
    if (name == "touch")
        out = Hands::Touch;
    else if (name == "keys")
        out = Hands::Keys;
    else if (name == "pad")
        out = Hands::Pad;
    else
        return false;
    return true;
}

Key HudHands::keyFor(const std::string& name, const Button& button) const {
    if (hands_ == Hands::Keys || button.shortcut == Key::Count)
        return button.shortcut;
    // A controller has no digit keys: it steps the gear toward the one chosen (reverse sits
    // below first, neutral between them).
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '7') {
        const int wanted = name[0] == '7' ? 0 : name[0] - '0';
        return wanted == 0 || wanted < core::driverInput().gear ? Key::PadBack : Key::PadY;
    }
    return button.shortcut;  // the controller's buttons stand for these keys themselves
}

void HudHands::keyDown(Key k) {
    engine_.input().pressKey(k);
    engine_.trace().event("autopilot",
                          {{"what", "key"}, {"key", Input::keyName(k)}, {"down", true}});
}

void HudHands::keyUp(Key k) {
    engine_.input().releaseKey(k);
    engine_.trace().event("autopilot",
                          {{"what", "key"}, {"key", Input::keyName(k)}, {"down", false}});
}

Button* HudHands::find(const std::string& name) const {
    const World& world = engine_.world();
    Named& named = named_[name];
    if (named.revision != GameObject::hierarchyRevision() || named.world != world.id()) {
        named.objects.clear();
        for (GameObject* o : world.allObjects())
            if (o->name() == name)
                named.objects.push_back(o);
        named.revision = GameObject::hierarchyRevision();
        named.world = world.id();
    }
    // Only an active, enabled button can be pressed, as on the screen.
    for (GameObject* o : named.objects) {
        if (!World::reachedActive(*o))
            continue;
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
            return b;
    }
    return nullptr;
}

bool HudHands::click(const std::string& name) {
    Button* b = find(name);
    if (!b)
        return false;
    if (hands_ != Hands::Touch) {
        if (const Key k = keyFor(name, *b); k != Key::Count) {
            keyDown(k);
            keyUp(k);
            return true;
        }
    }
    b->press();
    b->release(true);
    return true;
}

// Any name other than race_'s lands on brake_, so hold() can track just these two buttons.
HudHands::Held& HudHands::slot(const std::string& name) {
    return name == race_.name ? race_ : brake_;
}

void HudHands::hold(const std::string& name, bool down) {
    Held& h = slot(name);
    Button* now = find(name);
    if (hands_ != Hands::Touch && now && now->shortcut != Key::Count) {
        // Held by its key: the button follows the key while it is there.
        const Key k = now->shortcut;
        const bool held = static_cast<bool>(h.button);
        if (down && !held) {
            keyDown(k);
            h.button = now;
        } else if (!down && held) {
            keyUp(k);
            h.button = nullptr;
        }
        return;
    }
    if (h.button.get() != now) {
        // The button went away or was switched off under the finger: let go of it.
        if (Button* old = h.button.get())
            old->release(false);
        h.button = nullptr;
    }
    if (down && !h.button && now) {
        now->press();
        h.button = now;
    } else if (!down && h.button) {
        h.button->release(true);
        h.button = nullptr;
    }
}

bool HudHands::holding(const std::string& name) const {
    return static_cast<bool>((name == race_.name ? race_ : brake_).button);
}

void HudHands::steer(float axis) {
    Input& in = engine_.input();
    if (hands_ == Hands::Keys) {
        // The keys move the axis at their own pace: hold the side it must move to, let both go
        // once it is near (the axis then settles back toward the middle by itself).
        const float now = in.horizontal();
        const bool right = axis > now + 0.04f, left = axis < now - 0.04f;
        const auto set = [&](Key k, bool on) {
            if (on != in.key(k))
                on ? keyDown(k) : keyUp(k);
        };
        set(Key::Right, right);
        set(Key::Left, left);
        return;
    }
    if (hands_ == Hands::Pad && axis != stick_)
        engine_.trace().event("autopilot", {{"what", "stick"}, {"axis", axis}});
    stick_ = axis;
    in.setHorizontal(axis);
    in.setAcceleration({axis, -1.0f, 0.0f});
}

void HudHands::letGo() {
    hold(race_.name, false);
    hold(brake_.name, false);
    steer(0.0f);
}

}  // namespace dd::autopilot
