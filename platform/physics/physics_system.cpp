#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace dd {

namespace {

// Fills the gap with the last item instead of shifting the rest, so order is not kept: taking A
// out of [A, B, C] leaves [C, B]. An item that is not listed changes nothing. Don't call it from
// inside a loop over the same vector.
template <class T>
void erase(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// Scale is not part of a pose: bodies have none, so it goes into the shape and the fixture offset
// instead.
physics::Pose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

// A dynamic or kinematic body put at a pose by code stands still there.
void placeAtRest(physics::Body& body, const physics::Pose& pose) {
    body.setPose(pose);
    body.setVelocity(glm::vec3(0.0f));
    body.setAngularVelocity(glm::vec3(0.0f));
}

// Exact comparison, with no tolerance, so even the smallest move by code counts. This works
// because lastPose_ is read from the transform itself. A pose holding a NaN never matches and
// counts as moved.
bool samePose(const physics::Pose& a, const physics::Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

// A pose given in world space, seen from another world pose.
physics::Pose relative(const physics::Pose& base, const physics::Pose& world) {
    // Example: with the base at (10, 0, 0), turned +90° about y, the world point (10, 0, -1) is
    // (0, 0, -1) away, and turning that back gives (1, 0, 0) in the base's frame.
    const glm::quat inv = glm::inverse(base.rotation);
    return {inv * (world.position - base.position), inv * world.rotation};
}

bool wanted(const Component& c) {
    return c.gameObject().activeInHierarchy() && c.enabled();
}

// Adds the object's trigger listeners (destroyed ones count until they go) to `h`: heard once
// one listens, and restricted to a tag only while every listener wants that same one.
void addListeners(const GameObject& o, physics::Hearing& h) {
    for (const auto& c : o.components()) {
        const TypeInfo& type = c->type();
        if ((type.moments & kMomentTrigger) == 0)
            continue;
        if (!h.heard) {
            h.heard = true;
            h.only = type.hearsTriggersOf;
        } else if (h.only != type.hearsTriggersOf) {
            h.only.clear();
        }
    }
}

// Trigger news of a collider go to its own object and to its rigid body's (dispatchContacts).
physics::Hearing hearingOf(const Collider& c) {
    physics::Hearing h;
    h.heard = false;
    h.tag = c.gameObject().tag();
    addListeners(c.gameObject(), h);
    const Rigidbody* rb = c.attachedRigidbody();
    if (rb != nullptr && &rb->gameObject() != &c.gameObject())
        addListeners(rb->gameObject(), h);
    return h;
}

// A detached object (a scene being built) has no place in the physics world yet.
bool inWorld(const Component& c) {
    return c.gameObject().inWorld();
}

}  // namespace

PhysicsSystem::PhysicsSystem() = default;

// No release() is needed here: world_ is a member and is destroyed after this body has run.
// Components may outlive the system, so their pointers are cleared while the lists still name
// them.
PhysicsSystem::~PhysicsSystem() {
    // The world goes with this system: forget what pointed into it.
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->fixture_ = nullptr;
        c->staticBody_ = nullptr;
    }
    for (Rigidbody* r : rigidbodies_) {
        r->system_ = nullptr;
        r->body_ = nullptr;
    }
    for (WheelCollider* w : wheels_) {
        w->system_ = nullptr;
        w->wheel_ = nullptr;
        w->carrier_ = nullptr;
    }
}

physics::PhysicsWorld& PhysicsSystem::world() {
    // The members that use world_ without a test rely on track() having called this first: a
    // component with a body, fixture or wheel implies that the world exists.
    if (!world_) {
        world_ = std::make_unique<physics::PhysicsWorld>();
    }
    return *world_;
}

void PhysicsSystem::track(Collider* c) {
    colliders_.push_back(c);
    membershipRevision_ = UINT64_MAX;
    treesStale_ = true;
    world();
}
void PhysicsSystem::untrack(Collider* c) {
    erase(colliders_, c);
    treesStale_ = true;
}
void PhysicsSystem::track(Rigidbody* r) {
    rigidbodies_.push_back(r);
    world();
}
void PhysicsSystem::untrack(Rigidbody* r) {
    erase(rigidbodies_, r);
}
void PhysicsSystem::track(WheelCollider* w) {
    wheels_.push_back(w);
    world();
}
void PhysicsSystem::untrack(WheelCollider* w) {
    erase(wheels_, w);
}

void PhysicsSystem::release(Collider& c) {
    if (c.fixture_ != nullptr) {
        world_->removeFixture(c.fixture_);
    }
    if (c.staticBody_ != nullptr) {
        world_->destroyBody(c.staticBody_);
    }
    c.fixture_ = nullptr;
    c.staticBody_ = nullptr;
    c.poseStamp_ = {};
    c.scaleStamp_ = {};
    membershipRevision_ = UINT64_MAX;
    treesStale_ = true;
}

void PhysicsSystem::release(WheelCollider& w) {
    if (w.wheel_ != nullptr) {
        world_->removeWheel(w.wheel_);
    }
    w.wheel_ = nullptr;
    w.carrier_ = nullptr;
}

void PhysicsSystem::release(Rigidbody& r) {
    if (r.body_ != nullptr) {
        // What the body carries must leave before the body does, or fixture_ and wheel_ would
        // point at things on a destroyed body. The match is by actual body, not by
        // attachedRigidbody(), because the hierarchy may have changed since they were attached.
        for (Collider* c : colliders_) {
            if (c->fixture_ != nullptr && &c->fixture_->body() == r.body_) {
                release(*c);
            }
        }
        for (WheelCollider* w : wheels_) {
            if (w->wheel_ != nullptr && &w->wheel_->body() == r.body_) {
                release(*w);
            }
        }
        world_->destroyBody(r.body_);
    }
    r.body_ = nullptr;
}

inline bool PhysicsSystem::builtFromCurrentNumbers(Collider& c) {
    ColliderNumbers& n = *c.numbers_;
    if (n.counted) {
        c.countNumbers();
    }
    return n.now == n.built;
}

void PhysicsSystem::syncMembership() {
    for (Rigidbody* r : rigidbodies_) {
        if (!inWorld(*r)) {
            continue;
        }
        const bool want = wanted(*r);
        const auto kind =
            r->isKinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
        if (r->body_ != nullptr && (!want || r->body_->kind() != kind)) {
            release(*r);
            membershipRevision_ = UINT64_MAX;
        }
        if (want && r->body_ == nullptr) {
            r->lastPose_ = poseOf(r->transform());
            r->body_ = world_->createBody(kind, r->lastPose_, r);
            membershipRevision_ = UINT64_MAX;
        }
        if (r->body_ != nullptr) {
            r->body_->setMass(std::max(r->mass, 1e-3f));
            r->body_->setCenterOfMass(r->centerOfMass);
        }
    }
    // Whether a collider is in the world, and on which body, changes only with the hierarchy
    // (activity, enabled flags, components, parents) or a rigid body's body: while neither
    // changed and no collider waits for a body, only shapes are looked at.
    const std::uint64_t structure = GameObject::structureRevision();
    const bool settled = membershipRevision_ == structure && !collidersWaiting_;
    collidersWaiting_ = false;
    if (settled) {
        if (treesStale_) {
            groupByTree();
        }
        for (Tree& t : trees_) {
            const std::uint64_t now = t.root->treeRevision();
            t.moved = now != t.shapesSeen;
            t.shapesSeen = now;
        }
        // The numbers sit side by side (ColliderNumbers), one line per collider: the town's
        // thousands are read in order, those of a few places on loaded early.
        constexpr std::size_t kAhead = 8;
        const std::size_t count = placed_.size();
        bool sameNumbers = true;
        for (std::size_t i = 0; i < count && sameNumbers; ++i) {
            if (i + kAhead < count) {
                __builtin_prefetch(placed_[i + kAhead].numbers);
            }
            const Placed& p = placed_[i];
            sameNumbers = p.numbers->counted ? builtFromCurrentNumbers(*p.collider)
                                             : p.numbers->now == p.numbers->built;
        }
        if (!sameNumbers) {
            // Some code changed a shape: every collider is looked at, in order, as it always was.
            for (const Placed& p : placed_) {
                Collider& c = *p.collider;
                const bool same = builtFromCurrentNumbers(c);
                if (trees_[p.tree].moved || !same) {
                    reshapeIfChanged(c, c.staticBody_ != nullptr ? nullptr : &c.fixture_->body(),
                                     same);
                }
            }
        } else {
            // Only a tree that moved can have a collider whose scale changed. A moving car's
            // scale is worked out again anyway (its transform was written): comparing it first
            // spares the stamps, which only ever stand in for this comparison.
            for (const std::size_t i : movedMembers()) {
                Collider& c = *placed_[i].collider;
                if (glm::abs(c.transform().lossyScale()) == c.builtScale_) {
                    continue;
                }
                reshapeIfChanged(c, c.staticBody_ != nullptr ? nullptr : &c.fixture_->body(), true);
            }
        }
        syncWheels();
        return;
    }
    // Tags, components and parents, which decide who hears a fixture and which tree it is in,
    // change only with the hierarchy; a pass for activity, enabled flags or names alone keeps
    // both as they were.
    const std::uint64_t hierarchy = GameObject::hierarchyRevision();
    const bool hierarchyChanged = hierarchy != passHierarchy_;
    passHierarchy_ = hierarchy;
    treesStale_ = treesStale_ || hierarchyChanged;
    // While the trees are the ones the last grouping made, a collider that stays in a tree that
    // did not move needs only its numbers compared, as in a settled step.
    const bool treesKept = !treesStale_;
    if (treesKept) {
        for (Tree& t : trees_) {
            const std::uint64_t now = t.root->treeRevision();
            t.moved = now != t.shapesSeen;
            t.shapesSeen = now;
        }
    }
    std::size_t cursor = 0;  // placed_ holds the colliders that have a fixture, in this order
    for (Collider* c : colliders_) {
        const Tree* tree = nullptr;
        if (treesKept && cursor < placed_.size() && placed_[cursor].collider == c) {
            tree = &trees_[placed_[cursor++].tree];
        }
        if (!inWorld(*c)) {
            continue;
        }
        const bool want = wanted(*c);
        Rigidbody* rb = c->attachedRigidbody();
        physics::Body* carrier = rb != nullptr ? rb->body_ : nullptr;
        if (c->fixture_ != nullptr) {
            // A collider with a body of its own has its fixture on it (they come and go together).
            physics::Body* now = c->staticBody_ != nullptr ? c->staticBody_ : &c->fixture_->body();
            if (!want || now != (carrier != nullptr ? carrier : c->staticBody_)) {
                release(*c);
            }
        }
        if (c->fixture_ != nullptr) {
            if (hierarchyChanged) {
                world_->setHearing(c->fixture_, hearingOf(*c));  // components or tags changed
            }
            const bool same = builtFromCurrentNumbers(*c);
            if (tree == nullptr || tree->moved || !same) {
                reshapeIfChanged(*c, carrier, same);
            }
            continue;
        }
        if (!want || (rb != nullptr && carrier == nullptr)) {
            collidersWaiting_ = collidersWaiting_ || want;
            continue;
        }
        const glm::vec3 scale = glm::abs(c->transform().lossyScale());
        // A shape that could not be built is tried again only once its numbers or its scale
        // have changed: the same numbers would fail again, with the same log lines every step.
        if (c->leftOut_ && builtFromCurrentNumbers(*c) && c->builtScale_ == scale) {
            collidersWaiting_ = true;
            continue;
        }
        physics::FixtureDesc d;
        d.shape = c->shapeDesc(scale);
        d.trigger = c->isTrigger;
        d.layer = c->gameObject().layer();
        d.friction = c->friction;
        d.owner = c;
        d.hearing = hearingOf(*c);
        const physics::Pose pose = poseOf(c->transform());
        if (carrier != nullptr) {
            d.local = localPose(*c, carrier, scale);
            c->fixture_ = world_->addFixture(carrier, d);
        } else {
            c->staticBody_ = world_->createBody(physics::BodyKind::Static, pose, c);
            d.local = localPose(*c, nullptr, scale);
            c->fixture_ = world_->addFixture(c->staticBody_, d);
            c->lastPose_ = pose;
        }
        builtFromCurrentNumbers(*c);  // counts a mesh's numbers
        c->numbers_->built = c->numbers_->now;
        c->builtScale_ = scale;
        treesStale_ = true;
        c->leftOut_ = c->fixture_ == nullptr;
        if (c->leftOut_) {
            // The body made for it carries nothing: it goes, or every try would leave one more.
            if (c->staticBody_ != nullptr) {
                world_->destroyBody(c->staticBody_);
                c->staticBody_ = nullptr;
            }
            collidersWaiting_ = true;
            log::error("physics: the collider of \"" + c->gameObject().path() +
                       "\" was left out (see the line above)");
        }
    }
    membershipRevision_ = structure;
    syncWheels();
}

void PhysicsSystem::syncWheels() {
    for (WheelCollider* w : wheels_) {
        if (!inWorld(*w)) {
            continue;
        }
        const bool want = wanted(*w);
        Rigidbody* rb = w->attachedRigidbody();
        physics::Body* carrier = rb != nullptr ? rb->body_ : nullptr;
        if (w->wheel_ != nullptr && (!want || &w->wheel_->body() != carrier)) {
            release(*w);
        }
        if (want && w->wheel_ == nullptr && carrier != nullptr &&
            carrier->kind() == physics::BodyKind::Dynamic) {
            const physics::Pose pose = poseOf(w->transform());
            const glm::vec3 mount =
                relative(carrier->pose(),
                         {pose.position + pose.rotation * w->center, pose.rotation})
                    .position;
            w->wheel_ = world_->addWheel(carrier, mount, physics::WheelSettings{}, w);
            w->carrier_ = rb;
        }
        if (physics::Wheel* pw = w->wheel_) {
            physics::WheelSettings& s = pw->settings;
            s.radius = w->radius;
            s.mass = w->mass;
            s.suspensionDistance = w->suspensionDistance;
            s.spring = w->suspensionSpring.spring;
            s.damper = w->suspensionSpring.damper;
            s.targetPosition = w->suspensionSpring.targetPosition;
            s.forwardFriction = w->forwardFriction;
            s.sidewaysFriction = w->sidewaysFriction;
            pw->drive.motorTorque = w->motorTorque;
            pw->drive.brakeTorque = w->brakeTorque;
            pw->drive.steerAngle = w->steerAngle;
        }
    }
}

physics::Pose PhysicsSystem::localPose(const Collider& c, const physics::Body* carrier,
                                       glm::vec3 scale) const {
    if (carrier == nullptr) {
        physics::Pose local;  // on its own static body, which stands at the object's pose
        // The static body already has the object's position and rotation, so only the scaled
        // centre is left: centre (0, 1, 0) at scale (1, 2, 1) gives (0, 2, 0), with no rotation.
        local.position = c.center * scale;
        return local;
    }
    const physics::Pose pose = poseOf(c.transform());
    return relative(carrier->pose(),
                    {pose.position + pose.rotation * (c.center * scale), pose.rotation});
}

bool PhysicsSystem::unmovedSince(Collider& c, Collider::TransformStamp& stamp) {
    // The town's colliders sit in trees where nothing moves: one look at the root does. (A
    // stamp taken at this hierarchy revision found the root at it, so the root is current.)
    const std::uint64_t structure = GameObject::hierarchyRevision();
    if (stamp.structure == structure && stamp.tree == c.treeRoot_->treeRevision()) {
        return true;
    }
    return restamp(c, stamp);
}

bool PhysicsSystem::restamp(Collider& c, Collider::TransformStamp& stamp) {
    const std::uint64_t structure = GameObject::hierarchyRevision();
    if (c.rootRevision_ != structure) {
        c.treeRoot_ = &c.transform().root();
        c.rootRevision_ = structure;
    }
    const std::uint64_t tree = c.treeRoot_->treeRevision();
    if (stamp.structure == structure && stamp.tree == tree) {
        return true;
    }
    const std::uint64_t chain = c.transform().chainRevision();
    const bool same = stamp.structure == structure && stamp.chain == chain;
    stamp = {structure, tree, chain};
    return same;
}

const std::vector<std::size_t>& PhysicsSystem::movedMembers() {
    moved_.clear();
    std::size_t trees = 0;
    for (const Tree& t : trees_) {
        if (t.moved) {
            moved_.insert(moved_.end(), t.members.begin(), t.members.end());
            ++trees;
        }
    }
    if (trees > 1) {
        std::sort(moved_.begin(), moved_.end());  // in colliders_ order, as a full walk meets them
    }
    return moved_;
}

void PhysicsSystem::groupByTree() {
    trees_.clear();
    placed_.clear();
    for (Collider* c : colliders_) {
        if (c->fixture_ == nullptr) {
            continue;
        }
        const Transform* root = &c->transform().root();
        auto it = std::find_if(trees_.begin(), trees_.end(),
                               [root](const Tree& t) { return t.root == root; });
        if (it == trees_.end()) {
            trees_.push_back(Tree{root, UINT64_MAX, UINT64_MAX, false, {}});
            it = trees_.end() - 1;
        }
        it->members.push_back(placed_.size());
        placed_.push_back({c, static_cast<std::size_t>(it - trees_.begin()), c->numbers_});
    }
    treesStale_ = false;
}

void PhysicsSystem::reshapeIfChanged(Collider& c, const physics::Body* carrier, bool sameNumbers) {
    // A few numbers per collider and step: only a shape whose numbers moved is built again.
    if (sameNumbers && unmovedSince(c, c.scaleStamp_)) {
        return;
    }
    const glm::vec3 scale = glm::abs(c.transform().lossyScale());
    if (sameNumbers && scale == c.builtScale_) {
        return;
    }
    rebuildShape(c, carrier, scale);
}

void PhysicsSystem::rebuildShape(Collider& c, const physics::Body* carrier, glm::vec3 scale) {
    builtFromCurrentNumbers(c);  // counts a mesh's numbers
    c.numbers_->built = c.numbers_->now;
    c.builtScale_ = scale;
    if (!world_->reshapeFixture(c.fixture_, c.shapeDesc(scale), localPose(c, carrier, scale))) {
        log::error("physics: the new shape of the collider of \"" + c.gameObject().path() +
                   "\" was left out (see the line above)");
    }
}

void PhysicsSystem::syncPosesIn() {
    for (Rigidbody* r : rigidbodies_) {
        if (r->system_ != this || r->body_ == nullptr) {
            continue;
        }
        const physics::Pose now = poseOf(r->transform());
        if (samePose(now, r->lastPose_)) {
            continue;
        }
        if (r->body_->kind() == physics::BodyKind::Kinematic) {
            r->body_->setKinematicTarget(now);
        } else {
            placeAtRest(*r->body_, now);
        }
        r->lastPose_ = now;
    }
    if (treesStale_) {
        groupByTree();
    }
    // Hundreds of town colliders never move: a tree not written since its last look is passed
    // over whole, and in one that was, a collider's pose is not worked out again while neither
    // its parent chain nor any local value along it was written.
    for (Tree& t : trees_) {
        const std::uint64_t now = t.root->treeRevision();
        t.moved = now != t.posesSeen;
        t.posesSeen = now;
    }
    for (const std::size_t i : movedMembers()) {
        Collider* c = placed_[i].collider;
        if (c->system_ != this || c->staticBody_ == nullptr) {
            continue;
        }
        if (unmovedSince(*c, c->poseStamp_)) {
            continue;
        }
        const physics::Pose now = poseOf(c->transform());
        if (!samePose(now, c->lastPose_)) {
            c->staticBody_->setPose(now);
            c->lastPose_ = now;
        }
    }
}

void PhysicsSystem::syncPosesOut() {
    // Kinematic bodies are left out because their transform is the source of the pose, not its
    // receiver.
    for (Rigidbody* r : rigidbodies_) {
        if (r->system_ != this || r->body_ == nullptr ||
            r->body_->kind() != physics::BodyKind::Dynamic) {
            continue;
        }
        const physics::Pose p = r->body_->pose();
        Transform& t = r->transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        r->lastPose_ = poseOf(t);  // as the transform holds it, so rounding is not a move
    }
}

void PhysicsSystem::physicsStep(double /*dt*/) {
    if (!world_) {
        return;
    }
    // The order counts: bodies must exist before poses are handed to them, code's moves must go in
    // before the step and results come out after it. Contacts come last, so handlers see the new
    // transforms and can change objects while none of the loops above is running.
    syncMembership();
    syncPosesIn();
    world_->step();
    syncPosesOut();
    dispatchContacts();
}

void PhysicsSystem::objectPlaced(GameObject& object) {
    for (Rigidbody* r : object.getComponentsInChildren<Rigidbody>(true)) {
        if (r->body_ == nullptr) {
            continue;
        }
        // With lastPose_ set here, the next syncPosesIn() sees no move. A kinematic body is
        // therefore put straight at the new pose instead of receiving it as a target.
        r->lastPose_ = poseOf(r->transform());
        placeAtRest(*r->body_, r->lastPose_);
        // Wheel spin is kept apart from the body's velocities, so placeAtRest() doesn't stop it.
        for (const auto& w : r->body_->wheels()) {
            w->setOmega(0.0f);
        }
    }
    for (Collider* c : object.getComponentsInChildren<Collider>(true)) {
        if (c->staticBody_ != nullptr) {
            c->lastPose_ = poseOf(c->transform());
            c->staticBody_->setPose(c->lastPose_);
        }
    }
}

Collider* PhysicsSystem::colliderOf(std::uint64_t serial) const {
    physics::Fixture* f = world_ ? world_->fixture(serial) : nullptr;
    return f != nullptr ? static_cast<Collider*>(f->owner()) : nullptr;
}

bool PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                            std::uint32_t mask, physics::RayHit& hit, Collider** collider) const {
    // Without a world there is nothing to hit, and none is made for the question. On a miss, hit
    // and *collider keep whatever the caller had in them.
    auto h = world_ ? world_->raycast(origin, direction, maxDistance, mask) : std::nullopt;
    if (!h) {
        return false;
    }
    hit = *h;
    if (collider != nullptr) {
        *collider = colliderOf(h->fixture);
    }
    return true;
}

void PhysicsSystem::dispatchContacts() {
    // Touches are gathered between begin() and finish(), and handlers run only after that, so
    // nothing they do can disturb the walk over the world's events.
    crossings_.begin();
    for (const physics::ContactEvent& e : world_->events()) {
        if (e.phase == physics::ContactPhase::Exit) {
            continue;  // a crossing ends when none of its pairs touches any more
        }
        const Collider* a = colliderOf(e.a);
        const Collider* b = colliderOf(e.b);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        hear(*a, e, false);
        hear(*b, e, true);
    }
    crossings_.finish(
        physics::kFixedStep,
        [this](std::uint64_t x, std::uint64_t y) { return world_->boundsGap(x, y); }, news_);
    for (const physics::CrossingTracker::News& n : news_) {
        // The event names its fixtures in serial order, not by who listens. With a = 4 and b = 9,
        // a flipped item has 9 as self and 4 as other. Both are looked up anew for each item,
        // because an earlier handler may have destroyed them.
        const std::uint64_t selfSerial = n.flip ? n.event.b : n.event.a;
        Collider* self = colliderOf(selfSerial);
        Collider* other = colliderOf(n.flip ? n.event.a : n.event.b);
        if (self == nullptr || other == nullptr) {
            continue;  // gone with its object: a crossing of the dead is told to no one
        }
        Rigidbody* rb = self->attachedRigidbody();
        // hear() keys a crossing by the fixture's serial for the collider's own object, or by the
        // body's serial for the body's object. Example: collider 12 on a child of body 7 yields
        // two items; 12 goes to the child and 7 to the rigid body's object.
        GameObject& listener =
            n.key.listener == selfSerial || rb == nullptr ? self->gameObject() : rb->gameObject();
        deliver(listener, *self, *other, n);
    }
}

void PhysicsSystem::hear(const Collider& self, const physics::ContactEvent& e, bool flip) {
    // Neither lookup is tested for null: dispatchContacts() has just found a collider for both
    // serials, and no handler runs in between.
    const physics::Fixture* mine = world_->fixture(flip ? e.b : e.a);
    const physics::Fixture* far = world_->fixture(flip ? e.a : e.b);
    const std::uint64_t otherBody = far->body().serial();
    // The body's object hears it (for a collider without a rigid body, its own object).
    crossings_.touch({mine->body().serial(), otherBody, e.trigger}, e, flip);
    // A child collider's own object hears it as well.
    const Rigidbody* rb = self.attachedRigidbody();
    // If the collider sits on the rigid body's own object, that object already hears the body's
    // crossing and would be told twice.
    if (rb != nullptr && &rb->gameObject() != &self.gameObject()) {
        crossings_.touch({mine->serial(), otherBody, e.trigger}, e, flip);
    }
}

void PhysicsSystem::deliver(GameObject& listener, Collider& self, Collider& other,
                            const physics::CrossingTracker::News& n) {
    const physics::ContactEvent& e = n.event;
    const bool flip = n.flip;
    const std::uint32_t bit = e.trigger ? kMomentTrigger : kMomentCollision;
    // Only behaviours have moment bits: a type without this moment (a renderer, a collider)
    // is passed over without a cast.
    recipients_.clear();
    // Gathered before the first call, because a handler may add or remove components and so upset
    // a loop over the listener's own list.
    for (const auto& c : listener.components()) {
        if ((c->type().moments & bit) != 0) {
            recipients_.push_back(static_cast<Behaviour*>(c.get()));
        }
    }
    Collision col;
    if (!e.trigger) {
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = other.attachedRigidbody();
        col.thisCollider = &self;
        // The event gives the velocity of a relative to b. When self is b the sign turns: (3, 0,
        // 0) becomes (-3, 0, 0). The normals are turned for the same reason, so they point towards
        // self on either side.
        col.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
        col.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) {
            col.contacts[static_cast<std::size_t>(i)] = e.points[static_cast<std::size_t>(i)];
            if (flip) {
                col.contacts[static_cast<std::size_t>(i)].normal =
                    -e.points[static_cast<std::size_t>(i)].normal;
            }
        }
    }
    const AnyComponentRef selfRef(&self), otherRef(&other);
    for (std::size_t i = 0; i < recipients_.size(); ++i) {
        Behaviour* b = recipients_[i];
        if (selfRef.get() == nullptr || otherRef.get() == nullptr) {
            return;  // a handler destroyed one side
        }
        // Asked right before the call, since an earlier handler in this loop may have switched
        // this behaviour off.
        if (!b->isActiveAndEnabled()) {
            continue;
        }
        // The crossing's phase decides, not the pair's. When a second collider of a body reaches
        // ground the first already touches, the pair's event says Enter while the crossing is at
        // Stay.
        switch (n.phase) {
            case physics::ContactPhase::Enter:
                e.trigger ? b->onTriggerEnter(other) : b->onCollisionEnter(col);
                break;
            case physics::ContactPhase::Stay:
                e.trigger ? b->onTriggerStay(other) : b->onCollisionStay(col);
                break;
            case physics::ContactPhase::Exit:
                e.trigger ? b->onTriggerExit(other) : b->onCollisionExit(col);
                break;
        }
    }
}

}  // namespace dd
