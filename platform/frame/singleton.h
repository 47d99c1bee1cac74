#pragma once
// The three ways a game-wide component is made single:
//   keepFirst         the first instance stays; a later one destroys its own object
//                     (a manager placed in several scenes)
//   takeNewest        each new instance replaces the one before as "the" instance
//   createdOnFirstUse the live instance, else one found in the scene, else a new object
// Instances are held through stale-aware references, so a destroyed one is simply gone.
#include <string>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/handle.h"

namespace dd {

template <class T>
class Singleton {
  public:
    /// The instance, or nullptr.
    static T* get() { return slot().get(); }

    /// Call from awake(): makes `self` the instance and keeps it across scene loads, unless
    /// one exists already, in which case `self`'s object is destroyed and false returned.
    static bool keepFirst(T& self) {
        if (T* current = get(); current && current != &self) {
            self.engine().world().destroy(self.gameObject());
            return false;
        }
        slot() = &self;
        self.gameObject().markSurvivesLoad();
        return true;
    }

    /// Call from awake(): `self` becomes the instance and survives scene loads.
    static void takeNewest(T& self) {
        slot() = &self;
        self.gameObject().markSurvivesLoad();
    }

    /// The live instance; else the first one on an active object (not marked to survive);
    /// else a new object named `objectName`, marked to survive, carrying a new T.
    static T& createdOnFirstUse(const std::string& objectName) {
        if (T* current = get())
            return *current;
        World& world = Engine::current().world();
        T* found = world.findObjectOfType<T>();
        if (!found) {
            GameObject& object = world.createObject(objectName);
            object.markSurvivesLoad();
            found = &object.addComponent<T>();
        }
        slot() = found;
        return *found;
    }

    /// Call from onDestroy(): forgets `self` if it is the instance.
    static void release(const T& self) {
        if (get() == &self)
            slot() = {};
    }

  private:
    static ComponentRef<T>& slot() {
        static ComponentRef<T> instance;
        return instance;
    }
};

}  // namespace dd
