/*
 * Turns physics time into a signal phase, and that phase into active or inactive lamp objects. A
 * head asks its controller for its group's signal on waking, on being enabled and at each physics
 * step. The controller builds a SignalProgram from its fields and asks it about the time since it
 * woke, so no phase is stored that could drift. The registrations at the end tie the fields to
 * their scene names and hold the checks the running code relies on.
 */
#include "platform/traffic/traffic_lights.h"

#include <cmath>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd {

void TrafficLightController::awake() {
    wokeAt_ = engine().clock().fixedTime;
}

// The braces fill SignalProgram by position, so this order must match its member order. It is
// built anew for each question, so a changed field counts at once.
traffic::SignalProgram TrafficLightController::program() const {
    return {groups, green, amber, allRed, offset};
}

double TrafficLightController::elapsed() const {
    if (!awoken_)
        return 0.0;  // a head woke first: the program has not begun
    // Whole steps, so the phase boundaries land on the same step every run.
    const double steps = std::round((engine().clock().fixedTime - wokeAt_) / Clock::kFixedStep);
    // Rounding takes out the error of the subtraction: a difference worth 299.9999 steps becomes
    // exactly 300.
    return steps * Clock::kFixedStep;
}

traffic::Signal TrafficLightController::signal(int g) const {
    return program().at(g, elapsed());
}

// The order of waking does not matter: until the controller is awake, elapsed() is 0 and the head
// shows the phase the program begins with.
void TrafficLightHead::awake() {
    apply();
}

void TrafficLightHead::onEnable() {
    apply();
}

void TrafficLightHead::fixedUpdate() {
    apply();
}

void TrafficLightHead::apply() {
    const TrafficLightController* c = controller.get();
    if (!c)
        return;
    shown_ = c->signal(group);
    const std::uint64_t before = GameObject::structureRevision();
    // The lamp references are compared as well as the signal, so pointing a field at another
    // object leads to a full pass.
    if (applied_.revision == before && applied_.shown == shown_ && applied_.red == red &&
        applied_.yellow == yellow && applied_.green == green && applied_.redZones == redZones)
        return;
    bool switched = false;
    // Empty references are skipped, and setActive runs only on a real difference, so `switched`
    // stays false when everything was already in place.
    auto set = [&switched](const ObjectRef& o, bool on) {
        if (GameObject* g = o.get(); g && g->activeSelf() != on) {
            g->setActive(on);
            switched = true;
        }
    };
    set(red, shown_ == traffic::Signal::Red);
    set(yellow, shown_ == traffic::Signal::Amber);
    set(green, shown_ == traffic::Signal::Green);
    for (const ObjectRef& z : redZones)
        set(z, shown_ == traffic::Signal::Red);
    // Only a pass that found everything in place is remembered: what a switch set off (a
    // lamp's own moments) is looked at again next step.
    applied_ = {switched ? UINT64_MAX : before, shown_, red, yellow, green, redZones};
}

static const Register<TrafficLightController> registerTrafficLightController(
    "TrafficLightController", [](auto& t) {
        t.field("groups", &TrafficLightController::groups);
        t.field("green", &TrafficLightController::green);
        t.field("amber", &TrafficLightController::amber);
        t.field("allRed", &TrafficLightController::allRed);
        t.field("offset", &TrafficLightController::offset);
        t.check([](const TrafficLightController& c) -> FieldProblem {
            if (c.groups < 1)
                return {"groups", "needs at least one phase group"};
            // With at least one group and green above zero, cycle() is above zero. The defaults
            // give 2 * (12 + 3 + 2) = 34 seconds.
            if (c.green <= 0.0f || c.amber < 0.0f || c.allRed < 0.0f)
                return {"green", "phase durations must be positive (green) or zero or more"};
            return {};
        });
    });

static const Register<TrafficLightHead> registerTrafficLightHead("TrafficLightHead", [](auto& t) {
    t.field("controller", &TrafficLightHead::controller);
    t.field("group", &TrafficLightHead::group);
    t.field("red", &TrafficLightHead::red);
    t.field("yellow", &TrafficLightHead::yellow);
    t.field("green", &TrafficLightHead::green);
    t.field("redZones", &TrafficLightHead::redZones);
    // The controller is checked first because the group check below reads through it.
    t.check([](const TrafficLightHead& h) -> FieldProblem {
        if (!h.controller)
            return {"controller", "a light head needs its junction's TrafficLightController"};
        for (auto [name, lamp] : {std::pair{"red", &h.red}, std::pair{"yellow", &h.yellow},
                                  std::pair{"green", &h.green}})
            if (!*lamp)
                return {name, "a light head needs its red, yellow and green lamp objects"};
        // apply() sets the lamps one after another. If red and yellow were one object, a red phase
        // would switch it on and then straight off again.
        if (h.red == h.yellow || h.red == h.green || h.yellow == h.green)
            return {"red", "the three lamps must be three different objects"};
        if (h.group < 0 || h.group >= h.controller->groups)
            return {"group", "no phase group " + std::to_string(h.group) + " (the controller has " +
                                 std::to_string(h.controller->groups) + ")"};
        return {};
    });
});

}  // namespace dd
