#pragma once
// The physics world: bodies carrying fixtures (collider shapes and triggers), suspension
// wheels on dynamic bodies, ray casts and contact news. Bullet sits behind this header.
//
// One step() is one fixed step of kFixedStep seconds, in this order:
//   1. kinematic bodies take the pose their code set; triggers follow their bodies;
//   2. every wheel casts its ray and pushes its chassis (and a moving ground body);
//   3. one Bullet step of exactly kFixedStep; a dynamic body slower than 1 mm/s and
//      1 mrad/s then stands exactly still;
//   4. the touching pairs are collected and diffed into Enter / Stay / Exit events.
// The world is locked during step(): creating or destroying bodies, fixtures or wheels then
// is a programming error. Event handlers run after the step (dispatch()) and may destroy.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/physics_types.h"
#include "platform/physics/wheel_model.h"

namespace dd::physics {

class PhysicsWorld;
class Body;
struct BodyBackend;
struct FixtureBackend;

/// One collider shape (or trigger volume) on a body.
class Fixture {
  public:
    /// Never-reused id; events and ray hits name fixtures by it.
    std::uint64_t serial() const { return serial_; }
    /// The body this fixture belongs to.
    Body& body() const { return *body_; }
    /// The description it was made from (shape, local pose, layer, trigger, friction).
    const FixtureDesc& desc() const { return desc_; }
    /// True for a trigger volume (reports overlaps, never pushes).
    bool isTrigger() const { return desc_.trigger; }
    /// Collision layer 0 … 31.
    int layer() const { return desc_.layer; }
    /// Surface friction coefficient (wheels use it as grip).
    float friction() const { return desc_.friction; }
    /// The opaque owner given at creation (the collider component in the object model).
    void* owner() const { return desc_.owner; }
    /// World pose of the fixture: its body's pose times its local pose.
    Pose worldPose() const;

  private:
    friend class PhysicsWorld;
    friend class Body;
    Fixture(Body* body, const FixtureDesc& desc, std::uint64_t serial);
    Body* body_;
    FixtureDesc desc_;
    std::uint64_t serial_;
    std::unique_ptr<FixtureBackend> backend_;

  public:
    ~Fixture();
};

/// A suspension wheel on a dynamic body (see wheel_model.h for the model).
class Wheel {
  public:
    WheelSettings settings;  ///< radius, mass, suspension, friction curves; edit freely
    WheelDrive drive;        ///< motor torque, brake torque, steer angle of the coming steps
    std::uint32_t layerMask = kAllLayers;  ///< layers the wheel's ray can stand on
    glm::vec3 mount{0.0f};  ///< mount point in the body's object frame (centre at full compression)

    /// The body carrying this wheel.
    Body& body() const { return *body_; }
    /// The opaque owner given at creation (the wheel component in the object model).
    void* owner() const { return owner_; }
    /// Spin in revolutions per minute (positive rolling forward).
    float rpm() const;
    /// The simulation state of the last step (spin, compression, hit).
    const WheelState& state() const { return state_; }
    /// Sets the spin in rad/s (used when a vehicle is placed).
    void setOmega(float radPerSecond) { state_.omega = radPerSecond; }
    /// True while the wheel touched ground in the last step; fills hit when it did.
    bool groundHit(WheelHit& hit) const;
    /// World position of the wheel centre as the suspension left it in the last step.
    glm::vec3 worldCenter() const;

  private:
    friend class PhysicsWorld;
    Wheel(Body* body, void* owner) : body_(body), owner_(owner) {}
    Body* body_;
    void* owner_;
    WheelState state_;
};

/// A static, kinematic or dynamic body. Poses are of the object origin; the centre of mass
/// may sit elsewhere (setCenterOfMass).
class Body {
  public:
    ~Body();
    /// Never-reused id.
    std::uint64_t serial() const { return serial_; }
    /// Static, kinematic or dynamic.
    BodyKind kind() const { return kind_; }
    /// The opaque owner given at creation (the rigid body component, or the collider's
    /// object for an implicit static body).
    void* owner() const { return owner_; }
    /// The fixtures on this body.
    const std::vector<std::unique_ptr<Fixture>>& fixtures() const { return fixtures_; }
    /// The wheels on this body.
    const std::vector<std::unique_ptr<Wheel>>& wheels() const { return wheels_; }

    /// World pose of the object origin as of the last step (or the last setPose).
    Pose pose() const;
    /// Moves the body (teleport); velocities are kept. Kinematic bodies: see setKinematicTarget.
    void setPose(const Pose& pose);
    /// Kinematic bodies: the pose to reach at the next step; the velocity follows from it.
    void setKinematicTarget(const Pose& pose);

    /// Mass in kg (dynamic bodies; 0 for others).
    float mass() const { return mass_; }
    /// Sets the mass in kg (dynamic bodies, > 0); inertia follows the fixtures' bounds.
    void setMass(float kg);
    /// Centre of mass in the body's object frame, metres.
    glm::vec3 centerOfMass() const { return com_; }
    /// Moves the centre of mass (object frame, metres); the pose of the origin, the velocity
    /// of the origin's centre of mass and the touching pairs are kept.
    void setCenterOfMass(glm::vec3 local);
    /// Centre of mass in world space, metres.
    glm::vec3 worldCenterOfMass() const;

    /// Linear velocity of the centre of mass, m/s.
    glm::vec3 velocity() const;
    /// Sets the linear velocity, m/s.
    void setVelocity(glm::vec3 v);
    /// Angular velocity, rad/s, world axes.
    glm::vec3 angularVelocity() const;
    /// Sets the angular velocity, rad/s, world axes.
    void setAngularVelocity(glm::vec3 w);
    /// Velocity of a world point moving with the body, m/s.
    glm::vec3 velocityAt(glm::vec3 worldPoint) const;

    /// Adds a force (newtons) at the centre of mass for the coming step.
    void addForce(glm::vec3 force);
    /// Adds a force (newtons) at a world point for the coming step.
    void addForceAt(glm::vec3 force, glm::vec3 worldPoint);
    /// Adds a torque (N·m, world) for the coming step.
    void addTorque(glm::vec3 torque);
    /// Applies an impulse (N·s) at the centre of mass now.
    void addImpulse(glm::vec3 impulse);
    /// Applies an impulse (N·s) at a world point now.
    void addImpulseAt(glm::vec3 impulse, glm::vec3 worldPoint);

    /// 1/mass in 1/kg (0 for static and kinematic bodies).
    float inverseMass() const;
    /// The world inverse inertia tensor (zero for static and kinematic bodies).
    glm::mat3 inverseInertiaWorld() const;

  private:
    friend class PhysicsWorld;
    friend class Fixture;
    Body(PhysicsWorld* world, BodyKind kind, std::uint64_t serial, void* owner);
    PhysicsWorld* world_;
    BodyKind kind_;
    std::uint64_t serial_;
    void* owner_;
    float mass_ = 0.0f;
    glm::vec3 com_{0.0f};
    std::vector<std::unique_ptr<Fixture>> fixtures_;
    std::vector<std::unique_ptr<Wheel>> wheels_;
    std::unique_ptr<BodyBackend> backend_;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Creates a body at a world pose; owner is an opaque back pointer.
    Body* createBody(BodyKind kind, const Pose& pose, void* owner = nullptr);
    /// Destroys a body with its fixtures and wheels; their pairs vanish without exit news.
    void destroyBody(Body* body);
    /// Adds a collider shape or trigger to a body. Meshes need a static body (else nullptr).
    Fixture* addFixture(Body* body, const FixtureDesc& desc);
    /// Removes one fixture.
    void removeFixture(Fixture* fixture);
    /// Gives a fixture a new shape and local pose, keeping its serial (its contacts carry on);
    /// false, with the fixture unchanged, if the shape is invalid.
    bool reshapeFixture(Fixture* fixture, const ShapeDesc& shape, const Pose& local);
    /// Sets who listens for a fixture's trigger news and its tag (FixtureDesc::hearing); a
    /// fixture whose hearing changes has its overlaps paired again from the next step.
    void setHearing(Fixture* fixture, const Hearing& hearing);
    /// Adds a suspension wheel to a dynamic body at a mount point (object frame, metres).
    Wheel* addWheel(Body* body, glm::vec3 mount, const WheelSettings& settings,
                    void* owner = nullptr);
    /// Removes one wheel.
    void removeWheel(Wheel* wheel);

    /// Runs one fixed step of kFixedStep seconds (see the order above).
    void step();
    /// Number of steps run so far.
    std::uint64_t stepCount() const { return steps_; }
    /// Contact news of the last step, sorted by pair.
    const std::vector<ContactEvent>& events() const { return events_; }
    /// Calls handler for each event of the last step whose two fixtures still exist (checked
    /// again before each call, so a handler may destroy bodies).
    void dispatch(const std::function<void(const ContactEvent&, Fixture&, Fixture&)>& handler);

    /// The fixture with this serial, or nullptr once it is gone.
    Fixture* fixture(std::uint64_t serial) const;
    /// Gap in metres between the bounding boxes of two fixtures (0 while they overlap), never
    /// more than the true gap; infinity when either is gone.
    float boundsGap(std::uint64_t a, std::uint64_t b) const;
    /// The body with this serial, or nullptr once it is gone.
    Body* body(std::uint64_t serial) const;
    /// Every body, in creation order (benchmarks rebuild the world from them).
    const std::vector<std::unique_ptr<Body>>& bodies() const { return bodies_; }

    /// Closest hit along a ray: origin, unit direction, length in metres, layers to see.
    /// Triggers are skipped unless hitTriggers; ignore's fixtures are skipped.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  std::uint32_t layerMask = kAllLayers, bool hitTriggers = false,
                                  const Body* ignore = nullptr) const;

    /// Whether layers a and b collide (symmetric; all pairs do by default).
    void setLayersCollide(int a, int b, bool collide);
    /// True when layers a and b collide.
    bool layersCollide(int a, int b) const;
    /// Gravity in m/s² (default (0, −9.81, 0)).
    void setGravity(glm::vec3 g);
    /// Current gravity, m/s².
    glm::vec3 gravity() const { return gravity_; }
    /// True inside step().
    bool locked() const { return locked_; }

    struct Backend;

  private:
    friend class Body;
    friend class Fixture;
    void rebuildBody(Body* body);
    // The layers that `layer` collides with; a layer past 0 … 31 wraps into that range, as
    // kLayerCount is a power of two.
    std::uint32_t collidesWith(int layer) const { return layerMasks_[layer & (kLayerCount - 1)]; }
    void refreshMass(Body* body);
    void stepWheels();
    void collectContacts();

    std::unique_ptr<Backend> backend_;
    std::vector<std::unique_ptr<Body>> bodies_;
    // The kinematic and dynamic ones among bodies_, in the same order: a town has hundreds of
    // static bodies that a step has nothing to do for.
    std::vector<Body*> moving_;
    std::vector<ContactEvent> events_;
    std::vector<ContactEvent> dispatchBuffer_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t steps_ = 0;
    std::uint32_t layerMasks_[kLayerCount];
    glm::vec3 gravity_{0.0f, -kGravity, 0.0f};
    bool locked_ = false;
};

}  // namespace dd::physics
