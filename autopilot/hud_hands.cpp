#include "autopilot/hud_hands.h"

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"

namespace dd::autopilot {

Button* HudHands::find(const std::string& name) const {
    const std::uint64_t revision = GameObject::structureRevision();
    auto it = found_.find(name);
    if (it != found_.end() && it->second.revision == revision) {
        if (!it->second.any)
            return nullptr;
        if (Button* b = it->second.button.get(); b && b->isActiveAndEnabled())
            return b;
    }
    // Only an active, enabled button can be pressed, as on the screen.
    Button* found = nullptr;
    for (GameObject* o : engine_.world().activeObjects()) {
        if (o->name() != name)
            continue;
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) {
            found = b;
            break;
        }
    }
    found_[name] = {found, found != nullptr, revision};
    return found;
}

bool HudHands::click(const std::string& name) {
    Button* b = find(name);
    if (!b)
        return false;
    b->press();
    b->release(true);
    return true;
}

HudHands::Held& HudHands::slot(const std::string& name) {
    return name == race_.name ? race_ : brake_;
}

void HudHands::hold(const std::string& name, bool down) {
    Held& h = slot(name);
    Button* now = find(name);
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
    in.setHorizontal(axis);
    in.setAcceleration({axis, -1.0f, 0.0f});
}

void HudHands::letGo() {
    hold(race_.name, false);
    hold(brake_.name, false);
    steer(0.0f);
}

}  // namespace dd::autopilot
