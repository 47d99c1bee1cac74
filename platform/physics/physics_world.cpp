/*
 * Runs a Bullet world in fixed steps and turns its results into contact events and ray hits. Solid
 * fixtures of a body share one compound on its rigid body, while a trigger or a triangle mesh gets
 * a collision object of its own; adding, removing and reshaping branch on that. Changes to the
 * solids go through rebuildBody, which puts the body back into the world with fresh filters and
 * mass. In a step, kinematic targets and wheel forces go in before Bullet runs, and contacts come
 * out afterwards. Events name fixtures by serial, as a fixture may be gone before dispatch.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/base/log.h"
#include "platform/physics/bullet_backend.h"

namespace dd::physics {

namespace {

// Points farther apart than this (metres) are near misses, not touches.
constexpr float kTouchDistance = 0.01f;

// The cast is unchecked: an object put into this world must carry a BulletUserData or null as its
// user pointer, as createBody and addFixture arrange.
const BulletUserData* refOf(const btCollisionObject* o) {
    return static_cast<const BulletUserData*>(o->getUserPointer());
}

glm::vec3 pointVelocity(const Body& body, glm::vec3 p) {
    return body.kind() == BodyKind::Static ? glm::vec3(0.0f) : body.velocityAt(p);
}

// Rigid motion about the centre of mass as step() saved it. With preAngular (0, 2, 0) and p 3 m
// along x from preCom, the spin adds (0, 0, -6) m/s.
glm::vec3 velocityBeforeStep(const BodyBackend& b, glm::vec3 p) {
    return b.preVelocity + glm::cross(b.preAngular, p - b.preCom);
}

// Filters twice, because a compound's group is the union of its fixtures' layers. A body with
// fixtures on layers 1 and 3 passes needsCollision for a mask of layer 1 alone, and
// addSingleResult then refuses a hit on the layer 3 child.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers,
                const Body* ignore)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers), ignore_(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const BulletUserData* ref = refOf(o);
        // With a null ignore_ nothing is left out here, since createBody and addFixture both fill
        // in the body.
        if (ref == nullptr || ref->body == ignore_) {
            return false;
        }
        // A trigger has its own object: a ray that skips triggers need not test its shape.
        if (!triggers_ && ref->single != nullptr && ref->single->isTrigger()) {
            return false;
        }
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound Bullet puts the child index in m_triangleIndex; for a mesh the same field
        // is a triangle number. The index therefore means something only together with the object
        // it came from.
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        Fixture* f = resolveFixture(r.m_collisionObject, child);
        if (f == nullptr || (f->isTrigger() && !triggers_) || (layerBit(f->layer()) & mask_) == 0) {
            return m_closestHitFraction;  // not a candidate: keep looking
        }
        // Bullet offers hits no farther than the closest accepted so far, so the last fixture
        // stored here belongs to the hit that the base class keeps.
        fixture = f;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    std::uint32_t mask_;
    bool triggers_;
    const Body* ignore_;
    Fixture* fixture = nullptr;
};

// The fixtures of a Bullet object: its own one, or the compound's children.
template <class Fn>
bool anyFixture(const BulletUserData& r, Fn fn) {
    // Must be asked first: addFixture sets single but no children for an object of its own, and
    // createBody sets children for the compound.
    if (r.single != nullptr) {
        return fn(*r.single);
    }
    for (const Fixture* f : *r.children) {
        if (fn(*f)) {
            return true;
        }
    }
    return false;
}

// Whether someone on `self` listens for the news of `other`: every fixture's, or only those of
// one tag that `other` carries.
bool hears(const BulletUserData& self, const BulletUserData& other) {
    // The flag sums up the object's fixtures, so the nested search below is skipped where nobody
    // listens. addFixture, setHearing and rebuildBody keep it in step with the descriptions.
    if (!self.heard) {
        return false;
    }
    return anyFixture(self, [&other](const Fixture& mine) {
        const Hearing& h = mine.desc().hearing;
        return h.heard && (h.only.empty() || anyFixture(other, [&h](const Fixture& theirs) {
                               return theirs.desc().hearing.tag == h.only;
                           }));
    });
}

}  // namespace

// Bullet asks this when two bounds start to overlap, not at each step while they do. A refused
// pair costs no narrow phase, but a later change to anything tested here takes effect only once
// the pair is looked for again; setHearing and setLayersCollide put objects back for that reason.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept the other. A body without solid fixtures has group 0 and mask 0, so
    // its placeholder sphere fails here against everything.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
        return false;
    }
    const BulletUserData* a = refOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BulletUserData* b = refOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Fixtures of one body do not meet each other, so a trigger ignores the solids it is mounted
    // with.
    if (a == nullptr || b == nullptr || a->body == b->body) {
        return false;
    }
    // Two solids of which neither is simulated push nothing and make no news (collectContacts
    // drops their points): scripted traffic over the kerbs and the road costs nothing.
    const auto simulatedOrTrigger = [](const BulletUserData& r) {
        return r.body->kind() == BodyKind::Dynamic ||
               (r.single != nullptr && r.single->isTrigger());
    };
    if (!simulatedOrTrigger(*a) && !simulatedOrTrigger(*b)) {
        return false;
    }
    // An overlap with a trigger makes news only for a side that wants to hear the other.
    const auto trigger = [](const BulletUserData& r) {
        return r.single != nullptr && r.single->isTrigger();
    };
    if ((trigger(*a) || trigger(*b)) && !hears(*a, *b) && !hears(*b, *a)) {
        return false;
    }
    // Two static objects get this far only if one is a trigger that is listened to or listens;
    // neither moves in a step, so the pair is dropped.
    return a->body->kind() != BodyKind::Static || b->body->kind() != BodyKind::Static;
}

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<Backend>()) {
    // The member array has no initialiser, so it must be filled before the first fixture reads its
    // mask.
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
    backend_->world.setGravity(toBt(gravity_));
    backend_->world.getPairCache()->setOverlapFilterCallback(&backend_->filter);
    // Static objects keep their bounds until setPose moves them.
    backend_->world.setForceUpdateAllAabbs(false);
    // A moving object's bounds are kept one half-size ahead of it in the broadphase, so a car
    // driving down a street is paired against the town every dozen steps, not every step.
    backend_->broadphase.setVelocityPrediction(1.0f);
    // The resting tree (the town) is built once and never moves: no rebalancing of it per step.
    backend_->broadphase.m_fupdates = 0;
}

// Goes through destroyBody so that each object leaves the Bullet world while both still exist. The
// loop ends because destroyBody erases the body from bodies_.
PhysicsWorld::~PhysicsWorld() {
    while (!bodies_.empty()) {
        destroyBody(bodies_.back().get());
    }
}

// The new body has no fixtures yet, so its compound starts with the placeholder. Bodies and
// fixtures draw serials from the same counter, so a number names one or the other, not both.
Body* PhysicsWorld::createBody(BodyKind kind, const Pose& pose, void* owner) {
    assert(!locked_ && "bodies are created between physics steps");
    auto body = std::unique_ptr<Body>(new Body(this, kind, nextSerial_++, owner));
    BodyBackend& b = *body->backend_;
    b.compound = std::make_unique<btCompoundShape>(false);
    b.placeholder = std::make_unique<btSphereShape>(0.01f);
    b.ref.body = body.get();
    b.ref.children = &b.children;
    if (kind == BodyKind::Dynamic) {
        body->mass_ = 1.0f;
    }
    // No motion state is given, so the pose lives in the rigid body's world transform alone. The
    // zero mass is a start value: refreshMass, reached through rebuildBody, hands over mass_ for a
    // dynamic body.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b.ref);
    b.rigid->setFriction(1.0f);
    if (kind == BodyKind::Kinematic) {
        b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Moving bodies are kept from falling asleep, so step() can write a transform or add a force
    // without waking them first.
    b.rigid->setActivationState(kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    Body* raw = body.get();
    bodies_.push_back(std::move(body));
    if (kind != BodyKind::Static) {
        moving_.push_back(raw);
    }
    backend_->bodies[raw->serial_] = raw;
    rebuildBody(raw);
    raw->setPose(pose);
    return raw;
}

// Accepts null. The body's memory goes in the last line, so anything that holds a raw pointer to
// it, such as moving_ and the serial map, has to let go before that.
void PhysicsWorld::destroyBody(Body* body) {
    assert(!locked_ && "bodies are destroyed between physics steps");
    if (body == nullptr) {
        return;
    }
    // Removing a solid fixture rebuilds the body and may put it back into the world with only its
    // placeholder. That is why inWorld is tested after this loop and not before.
    while (!body->fixtures_.empty()) {
        removeFixture(body->fixtures_.back().get());
    }
    BodyBackend& b = *body->backend_;
    if (b.inWorld) {
        backend_->world.removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }
    backend_->bodies.erase(body->serial_);
    std::erase(moving_, body);
    std::erase_if(bodies_, [body](const std::unique_ptr<Body>& p) { return p.get() == body; });
}

// Returns null, with the body unchanged, for a mesh on a moving body (a trigger mesh too) or a
// shape that makeShape refuses. A refused shape still uses up a serial, which is harmless as
// serials need only be unique.
Fixture* PhysicsWorld::addFixture(Body* body, const FixtureDesc& desc) {
    assert(!locked_ && "fixtures are added between physics steps");
    if (desc.shape.kind == ShapeKind::Mesh && body->kind_ != BodyKind::Static) {
        log::error("physics: a triangle-mesh collider needs a static body; it was left out");
        return nullptr;
    }
    auto fx = std::unique_ptr<Fixture>(new Fixture(body, desc, nextSerial_++));
    FixtureBackend& fb = *fx->backend_;
    fb.shape = makeShape(desc.shape, fb);
    if (!fb.shape) {
        log::error("physics: a collider shape without triangles or with bad indices was left out");
        return nullptr;
    }
    fb.shape->setUserPointer(fx.get());
    Fixture* raw = fx.get();
    body->fixtures_.push_back(std::move(fx));
    backend_->fixtures[raw->serial_] = raw;
    // The choice made here lasts for the fixture's life; later code reads it back by testing
    // whether backend_->object is set.
    if (desc.trigger || desc.shape.kind == ShapeKind::Mesh) {
        fb.ref.body = body;
        fb.ref.single = raw;
        fb.ref.heard = desc.hearing.heard;
        fb.object = std::make_unique<btCollisionObject>();
        fb.object->setCollisionShape(fb.shape.get());
        fb.object->setUserPointer(&fb.ref);
        fb.object->setFriction(desc.friction);
        int flags = fb.object->getCollisionFlags();
        if (desc.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        flags |= body->kind_ == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                 : btCollisionObject::CF_KINEMATIC_OBJECT;
        fb.object->setCollisionFlags(flags);
        // With forced bounds updates off, Bullet refreshes the bounds of active objects only. A
        // trigger on a moving body must stay active or its bounds would remain where it was added.
        fb.object->setActivationState(body->kind_ == BodyKind::Static ? ISLAND_SLEEPING
                                                                      : DISABLE_DEACTIVATION);
        // Set before the object is added, because Bullet works out its first bounds from this
        // transform.
        fb.object->setWorldTransform(toBt(raw->worldPose()));
        // Counts a body's own objects, so step() can pass over bodies that have none. Clearing
        // triggersPlaced makes the next step place them even if the body has not moved.
        ++body->backend_->triggers;
        body->backend_->triggersPlaced = false;
        backend_->world.addCollisionObject(fb.object.get(), static_cast<int>(layerBit(desc.layer)),
                                           static_cast<int>(collidesWith(desc.layer)));
    } else {
        rebuildBody(body);
    }
    return raw;
}

// The tracker and the serial map forget the fixture before it is freed, so no later event or
// lookup can lead to it.
void PhysicsWorld::removeFixture(Fixture* fixture) {
    assert(!locked_ && "fixtures are removed between physics steps");
    if (fixture == nullptr) {
        return;
    }
    Body* body = fixture->body_;
    backend_->tracker.forget(fixture->serial_);
    backend_->fixtures.erase(fixture->serial_);
    // Read now because the fixture no longer exists when the second test needs the answer.
    const bool own = fixture->backend_->object != nullptr;
    if (own) {
        backend_->world.removeCollisionObject(fixture->backend_->object.get());
        --body->backend_->triggers;
    }
    std::erase_if(body->fixtures_,
                  [fixture](const std::unique_ptr<Fixture>& p) { return p.get() == fixture; });
    if (!own) {
        rebuildBody(body);
    }
}

// Works as a swap with a way back: the old parts are moved aside, the new shape is built in their
// place, and on failure they return. The serial stays, so pairs known to the tracker carry on.
bool PhysicsWorld::reshapeFixture(Fixture* fixture, const ShapeDesc& shape, const Pose& local) {
    assert(!locked_ && "fixtures are reshaped between physics steps");
    if (fixture == nullptr) {
        return false;
    }
    Body* body = fixture->body_;
    // A mesh has its own object and other solids sit in the compound, so a box may become a sphere
    // but not a mesh.
    if ((shape.kind == ShapeKind::Mesh) != (fixture->desc_.shape.kind == ShapeKind::Mesh)) {
        log::error("physics: a collider cannot turn into or out of a triangle mesh");
        return false;
    }
    FixtureBackend& fb = *fixture->backend_;
    // The old shape (declared last, so it goes first) may still point into the old mesh arrays.
    std::vector<btScalar> oldVertices = std::move(fb.meshVertices);
    std::vector<int> oldIndices = std::move(fb.meshIndices);
    std::unique_ptr<btTriangleIndexVertexArray> oldArray = std::move(fb.meshArray);
    std::unique_ptr<btCollisionShape> oldShape = std::move(fb.shape);
    std::unique_ptr<btCollisionShape> fresh = makeShape(shape, fb);
    if (!fresh) {
        // Moving a vector hands over its buffer without copying, so the pointers that the old
        // array and shape hold into the vertices and indices are still good after the trip out and
        // back.
        fb.meshVertices = std::move(oldVertices);
        fb.meshIndices = std::move(oldIndices);
        fb.meshArray = std::move(oldArray);
        fb.shape = std::move(oldShape);
        log::error(
            "physics: a collider shape without triangles or with bad indices was kept as "
            "it was");
        return false;
    }
    // The old shape lives on in oldShape until the function returns, so Bullet does not hold a
    // freed shape while the object or the compound is switched over.
    fb.shape = std::move(fresh);
    fb.shape->setUserPointer(fixture);
    fixture->desc_.shape = shape;
    fixture->desc_.local = local;
    if (btCollisionObject* o = fb.object.get()) {
        // Taking the object out and adding it again drops contact data cached for the old shape
        // and gives it bounds that fit the new one.
        backend_->world.removeCollisionObject(o);
        o->setCollisionShape(fb.shape.get());
        o->setWorldTransform(toBt(fixture->worldPose()));
        body->backend_->triggersPlaced = false;
        backend_->world.addCollisionObject(o, static_cast<int>(layerBit(fixture->desc_.layer)),
                                           static_cast<int>(collidesWith(fixture->desc_.layer)));
    } else {
        rebuildBody(body);
    }
    return true;
}

// Refills the compound from the solid fixtures and works out filters, the heard flag and mass
// anew. The body leaves the world first, as Bullet's cached pairs refer to the old child list;
// adding it again has its pairs found afresh.
void PhysicsWorld::rebuildBody(Body* body) {
    BodyBackend& b = *body->backend_;
    btRigidBody& rb = *b.rigid;
    if (b.inWorld) {
        backend_->world.removeRigidBody(&rb);
        b.inWorld = false;
    }
    // Taken from the end, as Bullet fills the gap of a removed child with the last one.
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    b.children.clear();
    b.ref.heard = false;
    std::uint32_t group = 0, mask = 0;
    for (auto& f : body->fixtures_) {
        if (f->backend_->object) {
            continue;
        }
        Pose local = f->desc_.local;
        // The compound's origin is the centre of mass, while fixture poses are relative to the
        // object origin. A fixture at y = 0.5 with the centre of mass at y = -0.2 becomes a child
        // at y = 0.7.
        local.position -= body->com_;
        b.compound->addChildShape(toBt(local), f->backend_->shape.get());
        // Pushed in step with addChildShape, so children[i] is the fixture of child shape i.
        b.children.push_back(f.get());
        b.ref.heard = b.ref.heard || f->desc_.hearing.heard;
        group |= layerBit(f->desc_.layer);
        mask |= collidesWith(f->desc_.layer);
        rb.setFriction(f->desc_.friction);
    }
    // Keeps the compound from being empty, so it still has bounds from which to derive inertia.
    if (b.children.empty()) {
        b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }
    // Removing children does not shrink the compound's stored bounds, so they are worked out again
    // before refreshMass takes the inertia from them.
    b.compound->recalculateLocalAabb();
    // Has to come before addRigidBody: Bullet sorts a body into static or simulated when it is
    // added, and it is the non-zero mass that makes this one simulated.
    refreshMass(body);
    if (b.children.empty() && body->kind_ == BodyKind::Static) {
        return;  // nothing to collide with; the rigid body only keeps the pose
    }
    backend_->world.addRigidBody(&rb, static_cast<int>(group), static_cast<int>(mask));
    if (body->kind_ == BodyKind::Dynamic) {
        rb.setGravity(toBt(gravity_));
    }
    b.inWorld = true;
}

void PhysicsWorld::refreshMass(Body* body) {
    BodyBackend& b = *body->backend_;
    if (body->kind_ == BodyKind::Dynamic) {
        // Inertia of the fixtures' bounding box about the centre of mass.
        btVector3 inertia(0, 0, 0);
        // For bounds of 2 by 1 by 4 m and 12 kg this gives (17, 20, 5): mass / 12 times the sum of
        // the squares of the two other sides.
        b.compound->calculateLocalInertia(body->mass_, inertia);
        b.rigid->setMassProps(body->mass_, inertia);
        b.rigid->updateInertiaTensor();
        // Bullet keeps gravity as a force, mass times acceleration, so it is set again after the
        // mass has changed.
        b.rigid->setGravity(toBt(gravity_));
    }
    // Skipped when rebuildBody calls, since the body is out of the world then and gets its bounds
    // on being added.
    if (b.inWorld) {
        backend_->world.updateSingleAabb(b.rigid.get());
    }
}

void PhysicsWorld::setHearing(Fixture* fixture, const Hearing& hearing) {
    assert(!locked_ && "fixtures change between physics steps");
    // An unchanged hearing returns early, which spares the body or object a needless trip out of
    // the world.
    if (fixture == nullptr || fixture->desc_.hearing == hearing) {
        return;
    }
    const bool wasHeard = fixture->desc_.hearing.heard;
    fixture->desc_.hearing = hearing;
    btCollisionObject* o = fixture->backend_->object.get();
    if (o == nullptr) {
        rebuildBody(fixture->body_);  // the compound's flag, and its pairs found again
        return;
    }
    fixture->backend_->ref.heard = hearing.heard;
    // Bullet pairs an object only when it enters the broadphase or moves, and a pair stays
    // until its overlap ends: unless the fixture just stopped being heard, overlaps that are
    // now wanted are paired by putting it in again.
    if (hearing.heard || !wasHeard) {
        // Bullet pairs an object when it enters the broadphase or moves: put it in again.
        backend_->world.removeCollisionObject(o);
        backend_->world.addCollisionObject(o, static_cast<int>(layerBit(fixture->desc_.layer)),
                                           static_cast<int>(collidesWith(fixture->desc_.layer)));
    }
}

// Returns null unless the body is dynamic. The list holds pointers, so the returned wheel stays
// put when more are added.
Wheel* PhysicsWorld::addWheel(Body* body, glm::vec3 mount, const WheelSettings& settings,
                              void* owner) {
    assert(!locked_ && "wheels are added between physics steps");
    if (body == nullptr || body->kind_ != BodyKind::Dynamic) {
        log::error("physics: a suspension wheel needs a dynamic body; it was left out");
        return nullptr;
    }
    auto w = std::unique_ptr<Wheel>(new Wheel(body, owner));
    w->settings = settings;
    w->mount = mount;
    body->wheels_.push_back(std::move(w));
    return body->wheels_.back().get();
}

void PhysicsWorld::removeWheel(Wheel* wheel) {
    assert(!locked_ && "wheels are removed between physics steps");
    if (wheel == nullptr) {
        return;
    }
    std::erase_if(wheel->body_->wheels_,
                  [wheel](const std::unique_ptr<Wheel>& p) { return p.get() == wheel; });
}

// The order matters: triggers and wheel rays need the kinematic poses of this step, and wheel
// forces must be in place before Bullet integrates. locked_ covers the whole of it, so the asserts
// in the other methods catch changes made meanwhile.
void PhysicsWorld::step() {
    locked_ = true;
    // A static body has no kinematic target (setKinematicTarget places it at once), and its
    // motion before the step stays zero: contacts see it standing still.
    for (Body* body : moving_) {
        BodyBackend& b = *body->backend_;
        if (b.hasTarget) {
            // Only the world transform moves: Bullet derives the kinematic velocity from it.
            b.rigid->setWorldTransform(
                toBt(Pose{b.target.position + b.target.rotation * body->com_, b.target.rotation}));
            // A target serves one step. Without a new one the transform stays the same, and Bullet
            // derives a velocity of zero in the next step.
            b.hasTarget = false;
        }
        if (b.triggers == 0) {
            continue;
        }
        const btTransform& now = b.rigid->getWorldTransform();
        // Trigger poses follow from the transform and the centre of mass, so both must match. The
        // comparison is bitwise: 0 against -0 counts as a change and merely places the triggers
        // once more.
        if (b.triggersPlaced && std::memcmp(&now, &b.triggersAt, sizeof now) == 0 &&
            std::memcmp(&body->com_, &b.triggersCom, sizeof body->com_) == 0) {
            continue;  // where this very pose put them last step
        }
        const Pose p = body->pose();
        for (auto& f : body->fixtures_) {
            if (btCollisionObject* o = f->backend_->object.get()) {
                o->setWorldTransform(toBt(compose(p, f->desc_.local)));
            }
        }
        b.triggersPlaced = true;
        b.triggersAt = now;
        b.triggersCom = body->com_;
    }
    stepWheels();
    // Saved before the solver runs, because it takes away the speed of approach. A body landing at
    // 5 m/s may be almost at rest afterwards, yet its contact should report the 5 m/s.
    for (Body* body : moving_) {
        BodyBackend& b = *body->backend_;
        b.preVelocity = body->velocity();
        b.preAngular = body->angularVelocity();
        b.preCom = body->worldCenterOfMass();
    }
    // With zero substeps Bullet advances by exactly the time given, and no remainder is carried
    // into a later call.
    backend_->world.stepSimulation(kFixedStep, 0, kFixedStep);
    // A body that has come to rest stands exactly still (game code tests speed against 0).
    for (Body* body : moving_) {
        btRigidBody& rb = *body->backend_->rigid;
        // Squared lengths, so 1e-6 stands for 0.001. At 0.0005 m/s the square is 2.5e-7 and
        // passes, but a spin of 0.01 rad/s gives 1e-4 and keeps the body moving. Both must be
        // below.
        if (body->kind_ == BodyKind::Dynamic && rb.getLinearVelocity().length2() < 1e-6f &&
            rb.getAngularVelocity().length2() < 1e-6f) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    collectContacts();
    ++steps_;
    locked_ = false;
}

// Takes three passes per body: first all rays, then all capacities, then the forces. The last pass
// needs the number of grounded wheels and the total capacity, which are not known until the others
// are done.
void PhysicsWorld::stepWheels() {
    for (Body* bodyPtr : moving_) {
        Body& body = *bodyPtr;
        if (body.wheels_.empty() || body.kind_ != BodyKind::Dynamic) {
            continue;
        }
        const Pose pose = body.pose();
        const glm::vec3 up = pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 forward = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        // Read once per body, so its wheels all work from the same motion and their order in the
        // list does not change what they see.
        ChassisState chassis;
        chassis.centerOfMass = body.worldCenterOfMass();
        chassis.velocity = body.velocity();
        chassis.angularVelocity = body.angularVelocity();
        chassis.inverseMass = body.inverseMass();
        chassis.inverseInertia = body.inverseInertiaWorld();
        chassis.gravity = gravity_;

        constexpr std::size_t kMaxWheels = 16;
        GroundContact contacts[kMaxWheels];
        Body* groundBodies[kMaxWheels] = {};
        int grounded = 0;
        // The arrays are fixed in size, so wheels past the first 16 on a body cast no ray and push
        // nothing.
        const std::size_t count = std::min(body.wheels_.size(), kMaxWheels);
        for (std::size_t i = 0; i < count; ++i) {
            const Wheel& w = *body.wheels_[i];
            const glm::vec3 mount = pose.position + pose.rotation * w.mount;
            // The mount is the wheel centre at full compression, so the ray ends at the bottom of
            // a fully extended wheel: 0.3 m of travel and a 0.35 m radius give 0.65 m. Negative
            // travel counts as none.
            const float length = std::max(w.settings.suspensionDistance, 0.0f) + w.settings.radius;
            GroundContact& c = contacts[i];
            // The chassis is ignored, since the ray starts at a mount that may lie inside its own
            // shapes. The fixture lookup after a hit needs no null test, as nothing is removed
            // during a step.
            if (auto hit = raycast(mount, -up, length, w.layerMask, false, &body)) {
                Fixture* f = fixture(hit->fixture);
                c.hit = true;
                c.point = hit->point;
                c.normal = hit->normal;
                c.distance = hit->distance;
                c.friction = f->friction();
                c.fixture = hit->fixture;
                c.groundVelocity = pointVelocity(f->body(), hit->point);
                groundBodies[i] = &f->body();
                ++grounded;
            }
        }
        // The forward slip is shared among the wheels by what each can push (see
        // forwardCapacity); with none able to, evenly.
        float capacity[kMaxWheels] = {};
        float totalCapacity = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            if (contacts[i].hit) {
                const Wheel& w = *body.wheels_[i];
                capacity[i] = forwardCapacity(w.settings, w.state_, w.drive, contacts[i].friction,
                                              kFixedStep);
                totalCapacity += capacity[i];
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            Wheel& w = *body.wheels_[i];
            const glm::vec3 mount = pose.position + pose.rotation * w.mount;
            // Capacities of 300 and 100 give shares of 0.75 and 0.25. Passing 0 is kept for the
            // case where no wheel can push, so a wheel without capacity beside others that have
            // some gets 1e-4 instead.
            const float share = totalCapacity > 0.0f ? capacity[i] / totalCapacity : 0.0f;
            const WheelForce f = stepWheel(w.settings, w.state_, w.drive, chassis, mount, up,
                                           forward, contacts[i], grounded, kFixedStep,
                                           totalCapacity > 0.0f ? std::max(share, 1e-4f) : 0.0f);
            if (!f.apply) {
                continue;
            }
            body.addForceAt(f.force, f.point);
            // The ground takes the opposite force at the same point, so a car standing on a loose
            // body presses it down. Static and kinematic ground takes none.
            if (groundBodies[i] != nullptr && groundBodies[i]->kind_ == BodyKind::Dynamic) {
                groundBodies[i]->addForceAt(-f.force, f.point);
            }
        }
    }
}

// Feeds the touching pairs to the tracker between begin() and finish(), which writes this step's
// news to events_. It must run after the Bullet step, which fills the manifolds.
void PhysicsWorld::collectContacts() {
    ContactTracker& tracker = backend_->tracker;
    tracker.begin();
    btCollisionDispatcher& d = backend_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The distance is negative when shapes sink into each other. A point at 0.004 m counts
            // as a touch; one at 0.02 m, which Bullet may still keep in the manifold, does not.
            if (pt.getDistance() > kTouchDistance) {
                continue;
            }
            Fixture* fa = resolveFixture(oa, pt.m_index0);
            Fixture* fb = resolveFixture(ob, pt.m_index1);
            if (fa == nullptr || fb == nullptr) {
                continue;
            }
            if (fa->isTrigger() || fb->isTrigger()) {
                tracker.addOverlap(fa->serial_, fb->serial_);
                break;  // one point is enough to know they overlap
            }
            if (fa->body().kind() != BodyKind::Dynamic && fb->body().kind() != BodyKind::Dynamic) {
                break;  // scripted traffic on the road: nothing simulated is touched
            }
            ContactPoint cp;
            cp.point = toGlm(pt.getPositionWorldOnB());
            cp.normal = toGlm(pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            // Velocity of a relative to b, while the normal points from b towards a, so an
            // approach has a negative component along it. For a falling at 5 m/s onto level
            // ground, rel is (0, -5, 0), the normal (0, 1, 0) and their product -5.
            const glm::vec3 rel = velocityBeforeStep(*fa->body().backend_, cp.point) -
                                  velocityBeforeStep(*fb->body().backend_, cp.point);
            tracker.add(fa->serial_, fb->serial_, false, cp, rel);
        }
    }
    tracker.finish(events_);
}

// Both serials are looked up right before each call, so an event is passed over if an earlier
// handler destroyed one of its fixtures. A handler must not call dispatch() itself, as that would
// refill the buffer this loop is walking.
void PhysicsWorld::dispatch(
    const std::function<void(const ContactEvent&, Fixture&, Fixture&)>& handler) {
    dispatchBuffer_ = events_;  // handlers may step nothing, but they may destroy
    for (const ContactEvent& e : dispatchBuffer_) {
        Fixture* a = fixture(e.a);
        Fixture* b = fixture(e.b);
        if (a != nullptr && b != nullptr) {
            handler(e, *a, *b);
        }
    }
}

// Serials start at 1, so 0 finds nothing and can stand for no fixture. The serial of a body finds
// nothing here either.
Fixture* PhysicsWorld::fixture(std::uint64_t serial) const {
    auto it = backend_->fixtures.find(serial);
    return it == backend_->fixtures.end() ? nullptr : it->second;
}

float PhysicsWorld::boundsGap(std::uint64_t a, std::uint64_t b) const {
    const Fixture* fa = fixture(a);
    const Fixture* fb = fixture(b);
    if (fa == nullptr || fb == nullptr) {
        return std::numeric_limits<float>::infinity();
    }
    btVector3 loA, hiA, loB, hiB;
    fa->backend_->shape->getAabb(toBt(fa->worldPose()), loA, hiA);
    fb->backend_->shape->getAabb(toBt(fb->worldPose()), loB, hiB);
    // On each axis at most one of the two differences is positive, and an overlap there counts as
    // 0. Gaps of 3 m in x and 4 m in y with an overlap in z give 5 m.
    const glm::vec3 apart =
        glm::max(glm::max(toGlm(loB) - toGlm(hiA), toGlm(loA) - toGlm(hiB)), glm::vec3(0.0f));
    return glm::length(apart);
}

Body* PhysicsWorld::body(std::uint64_t serial) const {
    auto it = backend_->bodies.find(serial);
    return it == backend_->bodies.end() ? nullptr : it->second;
}

// Scales the direction to unit length, so maxDistance is in metres whatever length the caller
// passes.
std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            bool hitTriggers, const Body* ignore) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb(from, to, layerMask, hitTriggers, ignore);
    backend_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.fixture == nullptr) {
        return std::nullopt;
    }
    RayHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // The fraction runs from 0 at the origin to 1 at the far end: 0.4 of a 5 m ray is a hit at 2
    // m.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.fixture = cb.fixture->serial_;
    return hit;
}

// Does nothing if either layer is outside the valid range, which also keeps the indexing in set
// within the array. Both directions are written because the pair filter needs both masks to agree.
void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (layerBit(a) == 0 || layerBit(b) == 0) {
        return;
    }
    auto set = [&](int x, int y) {
        layerMasks_[x] = collide ? (layerMasks_[x] | layerBit(y)) : (layerMasks_[x] & ~layerBit(y));
    };
    set(a, b);
    set(b, a);
    // Existing bodies take the new masks.
    for (auto& body : bodies_) {
        for (auto& f : body->fixtures_) {
            if (btCollisionObject* o = f->backend_->object.get()) {
                if (btBroadphaseProxy* p = o->getBroadphaseHandle()) {
                    // A trigger or mesh object has its mask changed in place, without leaving the
                    // broadphase; the solids get theirs from rebuildBody.
                    p->m_collisionFilterMask = static_cast<int>(collidesWith(f->desc_.layer));
                }
            }
        }
        // A rebuild takes the body out of the world, which must not happen during a step.
        if (!locked_) {
            rebuildBody(body.get());
        }
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // Layer a is tested on its own because collidesWith wraps: layer 32 would otherwise answer for
    // layer 0. For b the zero bit is enough to give false.
    return layerBit(a) != 0 && (collidesWith(a) & layerBit(b)) != 0;
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    // Kept beside Bullet's own copy because refreshMass and rebuildBody hand it to bodies and
    // stepWheels passes it to the wheel model.
    gravity_ = g;
    backend_->world.setGravity(toBt(g));
    for (auto& body : bodies_) {
        if (body->kind_ == BodyKind::Dynamic) {
            body->backend_->rigid->setGravity(toBt(g));
        }
    }
}

}  // namespace dd::physics
