/*
 * Carries out the scene object's work that involves its world or its transform tree: activity,
 * path, surviving a load and adding components. Both ways of adding a component end in attach(),
 * which sets owner, type and id before attached() or wake() is called.
 */
#include "platform/object/game_object.h"

#include "platform/object/world.h"

namespace dd {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Outside the world only the own flag changes; the cached activeInHierarchy_ stays as it was.
    if (inWorld_)
        world_.refreshActive(*this);
}

std::string GameObject::path() const {
    std::string p;
    // Walks from this object up, so each name goes in front: "/Wheel", then "/Truck/Wheel".
    for (const Transform* t = &transform_; t; t = t->parent())
        p = "/" + t->gameObject().name() + p;
    return p;
}

void GameObject::markSurvivesLoad() {
    // Only whole trees survive a load: marking a child keeps its root.
    GameObject& root = transform_.root().gameObject();
    root.survivesLoad_ = true;
}

bool GameObject::survivesLoad() const {
    return transform_.root().gameObject().survivesLoad_;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create)
        return nullptr;
    auto owned = type.create();
    Component* c = owned.get();
    attach(std::move(owned), type);
    return c;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && type.isInstance && type.isInstance(*c))
            return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& c = *component;
    c.object_ = this;
    c.type_ = &type;
    c.id_ = world_.nextComponentId();
    components_.push_back(std::move(component));
    // Counted before attached() and wake(), so answers cached by structure revision are already
    // stale when those run.
    structureChanged();
    c.attached();
    if (activeInHierarchy_)
        world_.wake(c);
}

}  // namespace dd
