/*
 * Connects a component to the world and the scheduler, both reached through its object, so these
 * calls need a component already put on one. Routines and named calls are filed under the
 * behaviour itself, which is how they are later found and stopped.
 */
#include "platform/object/component.h"

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"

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
    // Set before the world is told, so isActiveAndEnabled already gives the new state there. On an
    // inactive object only the flag changes.
    enabled_ = enabled;
    GameObject::structureChanged();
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
    engine().scheduler().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    engine().scheduler().stopRoutines(*this);
}

void Behaviour::invoke(const std::string& op, double delay) {
    engine().scheduler().schedule(*this, op, delay, 0.0);
}

void Behaviour::invokeRepeating(const std::string& op, double delay, double rate) {
    // A rate of zero or less is passed as -1, which makes the scheduler run the call once and log
    // an error.
    engine().scheduler().schedule(*this, op, delay, rate > 0.0 ? rate : -1.0);
}

void Behaviour::cancelInvoke(const std::string& op) {
    engine().scheduler().cancel(*this, op);
}

void Behaviour::cancelInvoke() {
    engine().scheduler().cancel(*this, "");
}

bool Behaviour::isInvoking(const std::string& op) const {
    return engine().scheduler().isScheduled(*this, op);
}

}  // namespace dd
