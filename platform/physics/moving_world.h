#pragma once
// Bullet's dynamics world with its per-step passes over every object kept to the objects that
// can move. Private to platform/physics; the Bullet-only floor benchmark steps the same world.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace dd::physics {

// What a kinematic body's last velocity update read (its pose before and after the step's
// move) and wrote: the same two poses give the same velocities again.
struct KinematicSave {
    bool valid = false;
    btScalar step = 0;
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
};

// Bullet's dynamics world, with its passes over every object each step kept to the objects
// that can move. A town is hundreds of static objects and a few dozen cars: Bullet walks all of
// them to update bounds, to number simulation islands and to work out kinematic velocities, and
// for a static object each walk finds nothing to do or writes the constants it wrote last step.
//
// - Bounds: a static object sleeps, so Bullet's own pass never updates it either.
// - Islands (MovingIslands): a static object's island tag, companion and hit fraction are the
//   same constants every step once one full pass has written them.
// - Kinematic velocities: a body whose velocity would be worked out again from exactly the
//   poses and step of its last update, while it still holds what that update wrote, keeps it:
//   cars standing at lights cost no velocity update each step.
// Every pass keeps Bullet's order (the order of the world's object array), so pairs, islands
// and the solver meet everything in the order they always did.
class MovingWorld : public btDiscreteDynamicsWorld {
  public:
    MovingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

    // One object that is not static, with its index in the world's object array and, for a
    // kinematic body, its last velocity update.
    struct Moving {
        btCollisionObject* object;
        int index;
        KinematicSave kinematic;
    };
    // The objects that can move, in array order; made again after any object came or went.
    std::vector<Moving>& moving();
    // True once a full pass of Bullet's own has run since the object array last changed.
    bool staticsWritten() const { return staticsWritten_; }
    void markStaticsWritten() { staticsWritten_ = true; }

  private:
    void objectsChanged() {
        movingStale_ = true;
        staticsWritten_ = false;
    }
    std::vector<Moving> moving_;
    bool movingStale_ = true;
    bool staticsWritten_ = false;
};

// Bullet's island numbering over the moving objects only (see MovingWorld).
class MovingIslands : public btSimulationIslandManager {
  public:
    explicit MovingIslands(MovingWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

  private:
    MovingWorld& world_;
};

}  // namespace dd::physics
