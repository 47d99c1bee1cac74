/*
 * Turns objects and components into plain numbers and back again, looking the target up afresh on
 * each get() instead of keeping a pointer.
 */
#include "platform/object/handle.h"

#include "platform/object/game_object.h"
#include "platform/object/world.h"

namespace dd {

ObjectRef::ObjectRef(const GameObject* object) {
    // A null object leaves slot_ at 0, which get() answers with nullptr without looking for a
    // world.
    if (object) {
        world_ = object->world().id();
        slot_ = object->slot_;
        generation_ = object->generation_;
    }
}

GameObject* ObjectRef::get() const {
    if (slot_ == 0)
        return nullptr;
    const World* world = World::byId(world_);
    return world ? world->resolve(slot_, generation_) : nullptr;
}

AnyComponentRef::AnyComponentRef(const Component* component) {
    if (component) {
        object_ = ObjectRef(&component->gameObject());
        id_ = component->id();
    }
}

Component* AnyComponentRef::get() const {
    GameObject* o = object_.get();
    if (!o)
        return nullptr;
    // Matches by id, not address, because a new component may reuse a freed one's memory.
    for (const auto& c : o->components()) {
        if (c->id() == id_)
            return c.get();
    }
    return nullptr;
}

}  // namespace dd
