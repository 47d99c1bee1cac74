// Physics components: their methods and their registration with the type registry.
#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/record_codec.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace dd {

// Each pair ties a field name to the member it stands for, so code walking the tuple can reach the
// values by name. A member added to JointSpring stays out of its record until it gets a pair here.
template <>
struct RecordFields<JointSpring> {
    static constexpr auto fields = std::make_tuple(
        std::pair{"spring", &JointSpring::spring}, std::pair{"damper", &JointSpring::damper},
        std::pair{"targetPosition", &JointSpring::targetPosition});
};

// Lists the curve's five stored numbers as they were set. The clamped extremum slip is worked out
// by effectiveExtremumSlip() and is not part of the record.
template <>
struct RecordFields<physics::FrictionCurve> {
    using C = physics::FrictionCurve;
    static constexpr auto fields = std::make_tuple(
        std::pair{"extremumSlip", &C::extremumSlip}, std::pair{"extremumValue", &C::extremumValue},
        std::pair{"asymptoteSlip", &C::asymptoteSlip},
        std::pair{"asymptoteValue", &C::asymptoteValue}, std::pair{"stiffness", &C::stiffness});
};

namespace {

// A physics component is on its engine's physics system's lists from the moment it is put on
// an object until it goes (or the system goes first and forgets it).
template <class C>
void join(C& component, PhysicsSystem*& system) {
    // `system` is the component's own system_ pointer, passed by reference. leave() tests it
    // later, and the system's destructor sets it back to null.
    system = &component.engine().physics();
    system->track(&component);
}

// The pointer is null when the system went first; by then it has cleared the component's pointers
// into the world, so nothing is left to undo.
template <class C>
void leave(C& component, PhysicsSystem* system) {
    if (system != nullptr) {
        // The component's type picks the release() overload, which takes its body, fixture or
        // wheel out of the world. untrack() then drops the list entry, which would otherwise point
        // at a dead component.
        system->release(component);
        system->untrack(&component);
    }
}

}  // namespace

// --- Collider ---------------------------------------------------------------------------

namespace {

// Every collider's numbers, in blocks of consecutive lines: colliders made one after another
// (a town as it loads) have theirs side by side, and the physics step reads them in that order.
class NumberPool {
  public:
    ColliderNumbers* take() {
        std::lock_guard lock(mutex_);
        // Returned lines are handed out again before a block is opened, the last one returned
        // first. Each is reset to defaults, as it still holds its former collider's numbers.
        if (!free_.empty()) {
            ColliderNumbers* n = free_.back();
            free_.pop_back();
            *n = {};
            return n;
        }
        if (used_ == kBlock) {
            blocks_.push_back(std::make_unique<ColliderNumbers[]>(kBlock));
            used_ = 0;
        }
        return &blocks_.back()[used_++];
    }
    // The line goes back on the list and its block stays allocated. The caller must be done with
    // every reference into it, since the next take() may hand it to another collider.
    void give(ColliderNumbers* n) {
        std::lock_guard lock(mutex_);
        free_.push_back(n);
    }

  private:
    static constexpr std::size_t kBlock = 256;
    std::mutex mutex_;  // games may run side by side on threads
    // Growing this vector moves only the owning pointers, not the arrays, so lines already handed
    // out keep their addresses.
    std::vector<std::unique_ptr<ColliderNumbers[]>> blocks_;
    std::vector<ColliderNumbers*> free_;
    // Starts as if a block were full, so the first take() allocates one before blocks_.back() is
    // used.
    std::size_t used_ = kBlock;
};

// Never destroyed: a collider may outlive every static of this file.
NumberPool& numberPool() {
    static NumberPool* pool = new NumberPool;
    return *pool;
}

}  // namespace

// `center` is a reference into the pooled line, so a plain write to it changes `now`, which the
// physics step compares with `built`. Members are initialised in declaration order: numbers_ has
// to be declared before center.
Collider::Collider() : numbers_(numberPool().take()), center(numbers_->now.center) {}

// This only lists the collider. Its fixture is made by a later syncMembership(), once the object
// is in the world, active and enabled, and any rigid body it belongs to has its body.
void Collider::attached() {
    join(*this, system_);
}

Collider::~Collider() {
    leave(*this, system_);
    numberPool().give(numbers_);
}

BoxCollider::BoxCollider() : size(numbers().size) {
    size = glm::vec3(1.0f);
}

// The radius is stored in the x of the shared size, so the step compares every shape's numbers the
// same way.
SphereCollider::SphereCollider() : radius(numbers().size.x) {
    radius = 0.5f;
}

// Radius and height share the size vector as x and y. The default direction 1 is the y axis.
CapsuleCollider::CapsuleCollider()
    : radius(numbers().size.x), height(numbers().size.y), direction(numbers().direction) {
    radius = 0.5f;
    height = 2.0f;
    direction = 1;
}

CylinderCollider::CylinderCollider()
    : radius(numbers().size.x), height(numbers().size.y), direction(numbers().direction) {
    radius = 0.5f;
    height = 2.0f;
    direction = 1;
}

Rigidbody* Collider::attachedRigidbody() const {
    // The physics step asks this of every collider each step; the walk up the parents is
    // done again only after some object's components or parent changed.
    if (bodyRevision_ != GameObject::hierarchyRevision()) {
        // A null answer is kept as well, so a collider without a rigid body does not repeat the
        // walk each step either.
        attachedBody_ = gameObject().getComponentInParent<Rigidbody>();
        bodyRevision_ = GameObject::hierarchyRevision();
    }
    return attachedBody_;
}

Transform& Collision::transform() const {
    return gameObject->transform();
}

// The box is described by half extents: size (2, 1, 4) under scale (1, 2, 1) gives (1, 1, 2). A
// negative size counts as its absolute value.
physics::ShapeDesc BoxCollider::shapeDesc(glm::vec3 scale) const {
    return physics::ShapeDesc::box(glm::abs(size) * scale * 0.5f);
}

// A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, 3, 2)
// becomes 1.5.
physics::ShapeDesc SphereCollider::shapeDesc(glm::vec3 scale) const {
    return physics::ShapeDesc::sphere(radius * std::max({scale.x, scale.y, scale.z}));
}

namespace {
// Radius scale across the axis and length scale along it.
void axisScales(int direction, glm::vec3 scale, float& across, float& along) {
    // An out-of-range direction is clamped, as it indexes the scale. The modulo picks the other
    // two axes: direction 2 under scale (1, 3, 2) gives along 2 and across max(1, 3) = 3.
    const int a = std::clamp(direction, 0, 2);
    along = scale[a];
    across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
}
}  // namespace

// The default capsule under scale (2, 3, 1) gets radius 0.5 · 2 = 1 and height 2 · 3 = 6. The
// direction is clamped again for the shape because axisScales() clamps only its own copy.
physics::ShapeDesc CapsuleCollider::shapeDesc(glm::vec3 scale) const {
    float across, along;
    axisScales(direction, scale, across, along);
    return physics::ShapeDesc::capsule(radius * across, height * along,
                                       std::clamp(direction, 0, 2));
}

physics::ShapeDesc CylinderCollider::shapeDesc(glm::vec3 scale) const {
    float across, along;
    axisScales(direction, scale, across, along);
    return physics::ShapeDesc::cylinder(radius * across, height * along,
                                        std::clamp(direction, 0, 2));
}

physics::ShapeDesc MeshCollider::shapeDesc(glm::vec3 scale) const {
    // Scaling is done on a copy: the stored vertices must stay unscaled, or every rebuild would
    // multiply the scale in once more.
    std::vector<glm::vec3> v = vertices;
    for (glm::vec3& p : v) {
        p *= scale;
    }
    return physics::ShapeDesc::mesh(std::move(v), triangles);
}

// --- Rigidbody --------------------------------------------------------------------------

GameObject& bodyRoot(GameObject& object) {
    // The nearest rigid body's object wins; without one, the top of the hierarchy stands in, so
    // there is a result either way.
    if (Rigidbody* body = object.getComponentInParent<Rigidbody>())
        return body->gameObject();
    return object.transform().root().gameObject();
}

void Rigidbody::attached() {
    join(*this, system_);
}

// Releasing the rigid body first releases the colliders and wheels on its body, then destroys that
// body. Surviving colliders get new fixtures in a later syncMembership().
Rigidbody::~Rigidbody() {
    leave(*this, system_);
}

// body_ is null until syncMembership() makes the body, and again after the object or component is
// switched off. Meanwhile the velocity getters read zero, and velocities, forces and impulses
// given here are dropped, not kept for later.
glm::vec3 Rigidbody::velocity() const {
    return body_ ? body_->velocity() : glm::vec3(0.0f);
}
void Rigidbody::setVelocity(glm::vec3 v) {
    if (body_) {
        body_->setVelocity(v);
    }
}
glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? body_->angularVelocity() : glm::vec3(0.0f);
}
void Rigidbody::setAngularVelocity(glm::vec3 w) {
    if (body_) {
        body_->setAngularVelocity(w);
    }
}
glm::vec3 Rigidbody::pointVelocity(glm::vec3 p) const {
    return body_ ? body_->velocityAt(p) : glm::vec3(0.0f);
}
void Rigidbody::addForce(glm::vec3 f) {
    if (body_) {
        body_->addForce(f);
    }
}
void Rigidbody::addForceAtPosition(glm::vec3 f, glm::vec3 p) {
    if (body_) {
        body_->addForceAt(f, p);
    }
}
void Rigidbody::addImpulseAtPosition(glm::vec3 j, glm::vec3 p) {
    if (body_) {
        body_->addImpulseAt(j, p);
    }
}
glm::vec3 Rigidbody::worldCenterOfMass() const {
    // Without a body the point comes from the centerOfMass field. With one, a change to that field
    // shows only after the next syncMembership() has passed it on.
    return body_ ? body_->worldCenterOfMass() : transform().transformPoint(centerOfMass);
}

// --- WheelCollider ----------------------------------------------------------------------

void WheelCollider::attached() {
    join(*this, system_);
}

WheelCollider::~WheelCollider() {
    leave(*this, system_);
}

float WheelCollider::rpm() const {
    return wheel_ ? wheel_->rpm() : 0.0f;
}

bool WheelCollider::isGrounded() const {
    return wheel_ && wheel_->state().grounded;
}

// On false, `hit` is left untouched. system_ is needed as well as the wheel, to turn the fixture
// serial into a collider; that collider is null if the fixture no longer exists.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    physics::WheelHit h;
    if (wheel_ == nullptr || system_ == nullptr || !wheel_->groundHit(h)) {
        return false;
    }
    hit.point = h.point;
    hit.normal = h.normal;
    hit.forwardDir = h.forwardDir;
    hit.sidewaysDir = h.sidewaysDir;
    hit.force = h.force;
    hit.forwardSlip = h.forwardSlip;
    hit.sidewaysSlip = h.sidewaysSlip;
    hit.collider = system_->colliderOf(h.fixture);
    return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (bodyRevision_ != GameObject::hierarchyRevision()) {  // as Collider::attachedRigidbody
        attachedBody_ = gameObject().getComponentInParent<Rigidbody>();
        bodyRevision_ = GameObject::hierarchyRevision();
    }
    return attachedBody_;
}

glm::vec3 WheelCollider::wheelCenter() const {
    if (wheel_ != nullptr) {
        return wheel_->worldCenter();
    }
    // With no simulated wheel yet, the suspension is taken as fully extended: an upright mount at
    // height 1 with a suspensionDistance of 0.3 puts the centre at 0.7.
    return transform().transformPoint(center) - transform().up() * suspensionDistance;
}

// --- Registration -----------------------------------------------------------------------

namespace {

// The shape numbers live outside each collider (ColliderNumbers): fields reach them through
// the collider's references.
glm::vec3& centerOf(Collider& c) {
    // C++ has no pointer to a reference member, so `&Collider::center` cannot be registered as
    // isTrigger is; accessor functions take its place.
    return c.center;
}
glm::vec3& sizeOf(BoxCollider& c) {
    return c.size;
}
template <class C>
float& radiusOf(C& c) {
    return c.radius;
}
template <class C>
float& heightOf(C& c) {
    return c.height;
}
template <class C>
int& directionOf(C& c) {
    return c.direction;
}

// Capsules and cylinders have the same numbers: a radius and a height along an axis.
template <class C>
void registerAlongAxis(TypeBuilder<C>& t) {
    t.template base<Collider>();
    t.field("radius", &radiusOf<C>);
    t.field("height", &heightOf<C>);
    t.field("direction", &directionOf<C>);
}

// Objects in one source file are constructed from top to bottom, so Collider's entry comes before
// those of the types that name it as their base.
const Register<Collider> registerCollider("Collider", [](auto& t) {
    // The trigger flag and friction are copied into the fixture when syncMembership() makes it;
    // its later shape checks pass on only a shape and a local pose.
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &centerOf);
    t.field("friction", &Collider::friction);
});
const Register<BoxCollider> registerBox("BoxCollider", [](auto& t) {
    t.template base<Collider>();
    t.field("size", &sizeOf);
});
const Register<SphereCollider> registerSphere("SphereCollider", [](auto& t) {
    t.template base<Collider>();
    t.field("radius", &radiusOf<SphereCollider>);
});
const Register<CapsuleCollider> registerCapsule("CapsuleCollider",
                                                [](auto& t) { registerAlongAxis(t); });
const Register<CylinderCollider> registerCylinder("CylinderCollider",
                                                  [](auto& t) { registerAlongAxis(t); });
const Register<MeshCollider> registerMesh("MeshCollider", [](auto& t) {
    t.template base<Collider>();
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
});
const Register<Rigidbody> registerRigidbody("Rigidbody", [](auto& t) {
    t.field("mass", &Rigidbody::mass);
    // Changing this on a live body makes syncMembership() release it and create one of the other
    // kind, along with new fixtures for its colliders.
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
});
const Register<WheelCollider> registerWheel("WheelCollider", [](auto& t) {
    t.field("radius", &WheelCollider::radius);
    t.field("mass", &WheelCollider::mass);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    // syncWheels() copies the other fields to the wheel every step, but reads center only when it
    // adds the wheel, to work out the mount point.
    t.field("center", &WheelCollider::center);
    t.field("suspensionSpring", &WheelCollider::suspensionSpring);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
});

}  // namespace

}  // namespace dd
