/*
 * Passes a component's requests on to its object's world: enabling and disabling go to the world
 * itself, timed calls and routines to the world's scheduler. Both are reached through object_, so
 * a behaviour must be on an object before it uses them.
 */
#include "platform/object/component.h"

#include "platform/object/game_object.h"
#include "platform/object/scheduler.h"
#include "platform/object/world.h"

namespace dd {

Transform& Component::transform() const {
    return object_->transform();
}

Engine& Component::engine() const {
    return object_->world().engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Flag and revision change even on an inactive object, and before the world is told, so
    // whatever the world runs from here reads the new state.
    enabled_ = enabled;
    GameObject::flagsChanged();
    auto* self = dynamic_cast<Behaviour*>(this);
    if (!self || !object_->activeInHierarchy() || destroyed_)
        return;
    if (enabled) {
        object_->world().enableBehaviour(*self);
    } else {
        object_->world().disableBehaviour(*self);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Behaviour::startRoutine(Routine routine) {
    object_->world().scheduler().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    object_->world().scheduler().stopRoutines(*this);
}

void Behaviour::invoke(const std::string& op, double delay) {
    object_->world().scheduler().schedule(*this, op, delay, 0.0);
}

void Behaviour::invokeRepeating(const std::string& op, double delay, double rate) {
    // invoke() passes 0.0 for a single call, so a rate of zero or less goes in as -1.0 to stay
    // distinct from it.
    object_->world().scheduler().schedule(*this, op, delay, rate > 0.0 ? rate : -1.0);
}

void Behaviour::cancelInvoke(const std::string& op) {
    object_->world().scheduler().cancel(*this, op);
}

void Behaviour::cancelInvoke() {
    object_->world().scheduler().cancel(*this, "");
}

bool Behaviour::isInvoking(const std::string& op) const {
    return object_->world().scheduler().isScheduled(*this, op);
}

}  // namespace dd
