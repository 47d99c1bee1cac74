#pragma once
// Game-wide components, one instance per type in each engine's world (so two engines in one
// process never see each other's). The ways a type's instance is made:
//   keepFirst         the first instance stays; a later one destroys its own object
//                     (a manager placed in several scenes)
//   takeNewest        each new instance replaces the one before as "the" instance
//   createdOnFirstUse the live instance, else one found in the scene, else a new object
//   set               another component says which one it is (the vehicle in play)
// Instances are held through stale-aware references, so a destroyed one is simply gone (there
// is nothing to release in onDestroy). The game's components name their instance with an
// accessor that takes the engine (`AdsManagerWrapper::Instance(engine())`).
#include <string>
#include <typeinfo>

#include "platform/object/game_object.h"
#include "platform/object/world.h"

namespace dd {

template <class T>
class Singleton {
  public:
    /// The instance in `world`, or nullptr.
    static T* get(const World& world) { return static_cast<T*>(world.instance(typeid(T))); }

    /// Makes `instance` (nullptr: none) the instance in `world`.
    static void set(World& world, T* instance) { world.setInstance(typeid(T), instance); }

    /// Call from awake(): makes `self` the instance and keeps it across scene loads, unless
    /// one exists already, in which case `self`'s object is destroyed and false returned.
    static bool keepFirst(T& self) {
        World& world = self.gameObject().world();
        if (T* current = get(world); current && current != &self) {
            world.destroy(self.gameObject());
            return false;
        }
        set(world, &self);
        self.gameObject().markSurvivesLoad();
        return true;
    }

    /// Call from awake(): `self` becomes the instance and survives scene loads.
    static void takeNewest(T& self) {
        set(self.gameObject().world(), &self);
        self.gameObject().markSurvivesLoad();
    }

    /// The live instance; else the first one on an active object of `world` (not marked to
    /// survive); else a new object there named `objectName`, marked to survive, carrying a new T.
    static T& createdOnFirstUse(World& world, const std::string& objectName) {
        if (T* current = get(world))
            return *current;
        T* found = world.findObjectOfType<T>();
        if (!found) {
            GameObject& object = world.createObject(objectName);
            object.markSurvivesLoad();
            found = &object.addComponent<T>();
        }
        set(world, found);
        return *found;
    }
};

}  // namespace dd
