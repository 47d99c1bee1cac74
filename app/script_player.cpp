/*
 * Feeds a timed list of actions into the engine, with one poll a frame. Each poll first works out
 * the keyboard axis when there is no window, then applies the actions that are due in list order,
 * and last writes a scripted steering value over whatever the axis holds. Key actions go through
 * the input layer, button actions through the widgets and taps through the pointer router, while
 * calls, placements and probes reach into the world directly. An action that can't be carried out
 * logs an error with its script line, and the run goes on.
 */
#include "app/script_player.h"

#include "app/probe.h"
#include "platform/ads/ad_service.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/ui/widgets.h"
#include "platform/window/window_system.h"

namespace dd::app {

ScriptPlayer::ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions)
    : engine_(engine), actions_(std::move(actions)) {}

void ScriptPlayer::poll() {
    Input& in = engine_.input();
    // Once a steer action has set steer_, nothing clears it, so the keys stop counting for the
    // rest of the run. A steer of 0 also counts as set and holds the axis at centre.
    if (!steer_ && !engine_.system<WindowSystem>()) {
        // Headless, the steering keys held so far make the axis the window would make of them
        // (the window reads its keys before this frame's script lines land, and so does this).
        const float dt = static_cast<float>(engine_.clock().unscaledDeltaTime);
        const float h = keysAxis_.update(in.key(Key::A) || in.key(Key::Left),
                                         in.key(Key::D) || in.key(Key::Right), 0.0f, dt);
        in.setHorizontal(h);
        in.setAcceleration({h, -1.0f, 0.0f});
    }
    // Real time, not game time, so actions still come due while the game is paused.
    const double now = engine_.clock().realTime;
    // The slack keeps an action from slipping a frame when a clock summed from 1/60 s steps lands
    // a hair under its time. Only the front action is tested, so the list must be in time order:
    // one due at 2 s behind one due at 5 s waits until 5 s.
    while (next_ < actions_.size() && actions_[next_].t <= now + 1e-9)
        apply(actions_[next_++]);
    if (steer_) {
        // The window sets the axis from the keys in its own poll, just before this one.
        in.setHorizontal(*steer_);
        in.setAcceleration({*steer_, -1.0f, 0.0f});
    }
}

namespace {

// An object that has the name but no usable button is passed over and the search goes on, so the
// first match that can be pressed wins. Returns null if there is none.
Button* findButton(Engine& engine, const std::string& name) {
    // The active button with that object name; inactive ones cannot be pressed.
    for (GameObject* o : engine.world().activeObjects()) {
        if (o->name() != name)
            continue;
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
            return b;
    }
    return nullptr;
}

std::string where(const ScriptAction& a) {
    return "script line " + std::to_string(a.line) + ": ";
}

}  // namespace

// The caller has already moved past this action, so one that fails here is not tried again and
// still counts towards finished().
void ScriptPlayer::apply(const ScriptAction& a) {
    using Kind = ScriptAction::Kind;
    Input& input = engine_.input();
    switch (a.kind) {
        case Kind::Click:
        case Kind::Press:
        case Kind::Release: {
            Button* b = findButton(engine_, a.name);
            if (!b) {
                log::error(where(a) + "no active button named \"" + a.name + "\"");
                return;
            }
            // Click takes both branches, Press only the first and Release only the second.
            if (a.kind != Kind::Release)
                b->press();
            if (a.kind != Kind::Press)
                b->release(true);
            return;
        }
        case Kind::Key:
            // Down and up fall in the same poll, after the headless axis was read, so this cannot
            // steer; a KeyDown reaches that axis from the next poll on.
            input.pressKey(a.key);
            input.releaseKey(a.key);
            return;
        case Kind::KeyDown:
            input.pressKey(a.key);
            return;
        case Kind::KeyUp:
            input.releaseKey(a.key);
            return;
        case Kind::Steer:
            steer_ = static_cast<float>(a.number);  // set at the end of this poll
            return;
        case Kind::Tap:
            // A finger down and up: the button under it is pressed and released, as on a phone.
            router_.deliver(engine_, {0, PointerEvent::Phase::Down, a.point}, screen_);
            router_.deliver(engine_, {0, PointerEvent::Phase::Up, a.point}, screen_);
            return;
        case Kind::Focus:
            engine_.setFocus(a.flag);
            return;
        case Kind::Ad: {
            auto& ads = ads::AdService::of(engine_);
            const bool done = a.name == "reward" ? ads.finishRewarded() : ads.close(true);
            if (!done)
                log::error("script line " + std::to_string(a.line) + ": no ad on screen to " + a.name);
            return;
        }
        case Kind::Call: {
            const auto dot = a.name.find('.');
            // The split is at the first dot. With no dot, npos + 1 wraps to 0 and the whole name
            // serves as both type and operation.
            const std::string typeName = a.name.substr(0, dot), opName = a.name.substr(dot + 1);
            const TypeInfo* type = TypeRegistry::instance().find(typeName);
            const OpInfo* op = type ? type->op(opName) : nullptr;
            if (!op) {
                log::error(where(a) + "no registered operation " + a.name);
                return;
            }
            Component* target = engine_.world().findComponentOfType(*type);
            if (!target) {
                log::error(where(a) + "no active " + typeName + " to call " + opName + " on");
                return;
            }
            OpArg arg;
            // Booleans become 1 or 0, and a string that starts with a slash is an object path, so
            // such text cannot be passed as plain text. Other kinds of value leave the argument as
            // constructed.
            if (a.arg.is_number() || a.arg.is_boolean()) {
                arg.kind = OpArg::Kind::Number;
                arg.number =
                    a.arg.is_boolean() ? (a.arg.get<bool>() ? 1.0 : 0.0) : a.arg.get<double>();
            } else if (a.arg.is_string()) {
                const std::string s = a.arg.get<std::string>();
                if (!s.empty() && s.front() == '/') {
                    arg.kind = OpArg::Kind::Object;
                    arg.object = engine_.world().findByPath(s);
                    if (!arg.object) {
                        log::error(where(a) + "no object at " + s);
                        return;
                    }
                } else {
                    arg.kind = OpArg::Kind::String;
                    arg.text = s;
                }
            }
            op->call(*target, arg);
            return;
        }
        case Kind::Place: {
            GameObject* o = engine_.world().findByPath(a.name);
            if (!o) {
                log::error(where(a) + "no object at " + a.name);
                return;
            }
            // A part the script leaves out keeps its present value. A given yaw replaces the whole
            // rotation, so pitch and roll become 0.
            const glm::vec3 p = a.position ? *a.position : o->transform().position();
            const glm::quat q = a.yaw ? math::fromEuler({0.0f, static_cast<float>(*a.yaw), 0.0f})
                                      : o->transform().rotation();
            engine_.place(*o, p, q);
            return;
        }
        case Kind::Probe: {
            nlohmann::ordered_json values = nlohmann::ordered_json::object();
            for (const auto& item : a.items)
                values[item] = probeValue(engine_, item);
            engine_.trace().event("probe", {{"values", values}});
            return;
        }
        case Kind::Quit:
            // Actions due in this same poll still run after this one.
            engine_.quit();
            return;
    }
}

}  // namespace dd::app
