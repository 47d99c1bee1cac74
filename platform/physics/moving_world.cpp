#include "platform/physics/moving_world.h"

#include <cstring>
#include <new>

namespace dd::physics {

MovingWorld::MovingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                         btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Bullet made its own island manager, as it frees it: ours is made and owned the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(*this);
    m_ownsIslandManager = true;
}

void MovingWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    objectsChanged();
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void MovingWorld::removeCollisionObject(btCollisionObject* object) {
    objectsChanged();
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void MovingWorld::removeRigidBody(btRigidBody* body) {
    objectsChanged();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

std::vector<MovingWorld::Moving>& MovingWorld::moving() {
    if (movingStale_) {
        // A static object is made asleep and stays so: Bullet wakes only objects that are not
        // static, and nothing here wakes one by force.
        moving_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            const bool restingStatic = o->isStaticObject() && !o->isKinematicObject() &&
                                       o->getActivationState() == ISLAND_SLEEPING;
            if (!restingStatic) {
                moving_.push_back({o, i, {}});
            }
        }
        movingStale_ = false;
    }
    return moving_;
}

void MovingWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // Bullet updates the bounds of active objects only, and a resting static one never is.
    for (const Moving& m : moving()) {
        if (m.object->isActive()) {
            updateSingleAabb(m.object);
        }
    }
}

void MovingWorld::saveKinematicState(btScalar timeStep) {
    if (timeStep == btScalar(0)) {
        return;  // Bullet's own update does nothing then
    }
    const auto same = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;  // bit for bit, as the arithmetic sees them
    };
    // As Bullet's own loop, which looks at every object: a body's kinematic flag may be set
    // after it was added. A static one never moves.
    // A record lost when the list is made again only costs one update worked out in full.
    for (Moving& m : moving()) {
        btRigidBody* body = btRigidBody::upcast(m.object);
        if (body == nullptr || body->getActivationState() == ISLAND_SLEEPING ||
            !body->isKinematicObject()) {
            continue;
        }
        KinematicSave* k = &m.kinematic;
        if (k->valid && k->step == timeStep &&
            same(body->getInterpolationWorldTransform(), k->from) &&
            same(body->getWorldTransform(), k->to) && same(body->getLinearVelocity(), k->linear) &&
            same(body->getAngularVelocity(), k->angular) &&
            same(body->getInterpolationLinearVelocity(), k->linear) &&
            same(body->getInterpolationAngularVelocity(), k->angular)) {
            continue;  // the update would write what the body holds
        }
        const btTransform from = body->getInterpolationWorldTransform();
        body->saveKinematicState(timeStep);
        *k = {true,
              timeStep,
              from,
              body->getWorldTransform(),
              body->getLinearVelocity(),
              body->getAngularVelocity()};
    }
}

// Bullet's own two passes, but over the moving objects: each one numbered in array order as
// Bullet numbers it, the static and kinematic ones given the constants Bullet gives them.
// Until one full pass has run since the objects last changed, Bullet's pass runs.
void MovingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    if (!world_.staticsWritten()) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        return;
    }
    int index = 0;
    for (const MovingWorld::Moving& m : world_.moving()) {
        btCollisionObject* o = m.object;
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(index++);
        }
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void MovingIslands::storeIslandActivationState(btCollisionWorld* world) {
    if (!world_.staticsWritten()) {
        btSimulationIslandManager::storeIslandActivationState(world);
        world_.markStaticsWritten();
        return;
    }
    int index = 0;
    for (const MovingWorld::Moving& m : world_.moving()) {
        btCollisionObject* o = m.object;
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = m.index;
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
}

}  // namespace dd::physics
