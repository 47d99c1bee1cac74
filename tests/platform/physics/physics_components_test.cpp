#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace dd {
namespace {

// Counts what it hears.
class Listener : public Behaviour {
  public:
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    // Copied on enter only, so it still describes the landing after many stays. It points at the
    // other object and collider, so read it only while those exist.
    Collision last;
    void onCollisionEnter(const Collision& c) override {
        ++enters;
        last = c;
    }
    void onCollisionStay(const Collision&) override { ++stays; }
    void onCollisionExit(const Collision&) override { ++exits; }
    void onTriggerEnter(Collider&) override { ++triggerEnters; }
    void onTriggerExit(Collider&) override { ++triggerExits; }
};

struct PhysicsScene : ::testing::Test {
    // Called while the fixture is still being constructed, to initialise engine, so it must not
    // use any member.
    EngineOptions options() {
        EngineOptions o;
        o.prefsFile = (std::filesystem::temp_directory_path() / "dd_physics_prefs.sqlite").string();
        return o;
    }
    // The stderr switch is global to the process, so TearDown turns it back on for the tests that
    // follow. The engine is already constructed when SetUp runs.
    void SetUp() override { log::setStderr(false); }
    void TearDown() override { log::setStderr(true); }
    Engine engine{options()};
    // Frames and physics steps do not line up: a step is 0.02 s, so 60 frames make 50 steps and a
    // single frame may make none. Two frames, 0.033 s, always contain at least one step.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.frame(1.0 / 60.0);
        }
    }
    // A static floor, having no Rigidbody. The box is 1 m thick and centred at -0.5, so its top
    // lies at y = 0, and it reaches 20 m each way from the origin.
    GameObject& ground() {
        GameObject& g = engine.world().createObject("Road");
        g.setTag("Road");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {40, 1, 40};
        return g;
    }
};

TEST_F(PhysicsScene, FallingBodyLandsAndItsRootHearsTheChildCollider) {
    GameObject& road = ground();
    GameObject& car = engine.world().createObject("Car");
    car.transform().setPosition({0, 2, 0});
    car.addComponent<Rigidbody>().mass = 500.0f;
    auto& listener = car.addComponent<Listener>();
    GameObject& body = engine.world().createObject("Body");
    body.transform().setParent(&car.transform(), false);
    // The 1 m high box is centred 0.5 above the car's origin, which puts its bottom level with
    // that origin. A car at rest on the road therefore has y = 0.
    body.transform().setLocalPosition({0, 0.5f, 0});
    body.addComponent<BoxCollider>().size = {2, 1, 4};
    auto& bodyListener = body.addComponent<Listener>();
    frames(120);
    EXPECT_NEAR(car.transform().position().y, 0.0f, 0.03f);  // box bottom on the road
    // The body sits on the root and the collider on the child, and a listener on either one hears
    // the landing once.
    EXPECT_EQ(listener.enters, 1);
    EXPECT_EQ(bodyListener.enters, 1);
    EXPECT_GT(listener.stays, 10);
    EXPECT_EQ(listener.last.gameObject, &road);
    EXPECT_EQ(listener.last.collider, road.getComponent<BoxCollider>());
    ASSERT_GE(listener.last.contactCount, 1);
    EXPECT_NEAR(listener.last.contacts[0].normal.y, 1.0f, 0.05f);  // from the road toward us
    EXPECT_GT(glm::length(listener.last.relativeVelocity), 2.0f);

    // Moved by code: the body goes there at rest; leaving the road is one exit.
    car.transform().setPosition({0, 10, 0});
    // Enough for one step at least. A fall speed kept from before the move, or a contact still
    // held, would show in the checks below.
    frames(2);
    EXPECT_GT(car.transform().position().y, 9.9f);
    EXPECT_EQ(listener.exits, 1);
}

TEST_F(PhysicsScene, TriggerZoneTellsTheVisitorAndInactiveObjectsLeaveTheWorld) {
    ground();
    GameObject& zone = engine.world().createObject("Zone");
    zone.transform().setPosition({0, 1, 0});
    auto& zoneBox = zone.addComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    // The zone spans z from -2 to 2, so a ball of radius 0.5 touches it while its centre is
    // between -2.5 and 2.5.
    zoneBox.size = {4, 2, 4};
    GameObject& ball = engine.world().createObject("Ball");
    ball.transform().setPosition({0, 1, -10});
    ball.addComponent<Rigidbody>().isKinematic = true;
    ball.addComponent<SphereCollider>();
    auto& listener = ball.addComponent<Listener>();
    // Moves a third of a metre per frame, so the 5 m of overlap last about 15 frames and no step
    // can jump across the zone. The last position, z = 10, is well clear, which lets the exit be
    // told.
    for (int i = 0; i <= 60; ++i) {
        ball.transform().setPosition({0, 1, -10.0f + i * (20.0f / 60.0f)});
        frames(1);
    }
    EXPECT_EQ(listener.triggerEnters, 1);
    EXPECT_EQ(listener.triggerExits, 1);

    // An inactive vehicle gets no physics: it neither falls nor collides.
    GameObject& parked = engine.world().createObject("Parked");
    parked.transform().setPosition({5, 3, 0});
    parked.addComponent<Rigidbody>();
    parked.addComponent<SphereCollider>();
    // Switched off before any frame has run, so no step ever sees it active and its height must
    // stay exactly 3.
    parked.setActive(false);
    frames(30);
    EXPECT_FLOAT_EQ(parked.transform().position().y, 3.0f);
    parked.setActive(true);
    frames(30);
    EXPECT_LT(parked.transform().position().y, 2.0f);
}

TEST_F(PhysicsScene, ATriggerNobodyHearsIsPairedOnceSomeoneListens) {
    // Nobody listens at first, so the overlap is never paired; a listener put on either side
    // later hears the standing visitor, on the zone or on the visitor's body.
    for (const bool onZone : {true, false}) {
        SCOPED_TRACE(onZone ? "listener on the zone" : "listener on the visitor");
        GameObject& zone = engine.world().createObject("Zone");
        zone.transform().setPosition({0, 1, 0});
        auto& zoneBox = zone.addComponent<BoxCollider>();
        zoneBox.isTrigger = true;
        zoneBox.size = {4, 2, 4};
        GameObject& visitor = engine.world().createObject("Visitor");
        visitor.transform().setPosition({0, 1, 0});
        visitor.addComponent<Rigidbody>().isKinematic = true;
        visitor.addComponent<SphereCollider>();
        frames(10);
        auto& listener = (onZone ? zone : visitor).addComponent<Listener>();
        frames(3);
        EXPECT_EQ(listener.triggerEnters, 1);
        engine.world().destroy(zone);
        engine.world().destroy(visitor);
        frames(1);
    }
}

// Counts trigger news like Listener, but its type wants only colliders tagged "Player".
class PlayerListener : public Listener {};

TEST_F(PhysicsScene, AZoneThatHearsOnlyOneTagPairsWithNothingElse) {
    typeOf<PlayerListener>().hearsTriggersOf = "Player";
    GameObject& zone = engine.world().createObject("Zone");
    zone.transform().setPosition({0, 1, 0});
    auto& zoneBox = zone.addComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    zoneBox.size = {4, 2, 4};
    auto& zoneEars = zone.addComponent<PlayerListener>();
    // Standing visitors, each a body with a solid and a child trigger, both of the one tag.
    const auto visitor = [&](const char* tag, float x) -> GameObject& {
        GameObject& v = engine.world().createObject(tag);
        v.setTag(tag);
        v.transform().setPosition({x, 1, 0});
        v.addComponent<Rigidbody>().isKinematic = true;
        v.addComponent<SphereCollider>().radius = 0.5f;
        GameObject& t = engine.world().createObject("Trigger");
        t.setTag(tag);
        t.transform().setParent(&v.transform(), false);
        auto& box = t.addComponent<BoxCollider>();
        box.isTrigger = true;
        return v;
    };
    GameObject& car = visitor("TrafficCar", -1.0f);
    visitor("Player", 1.0f);
    frames(3);
    EXPECT_EQ(zoneEars.triggerEnters, 1);  // the player's body; the car never paired

    // A listener on the visitor's side hears every trigger: the car pairs with the zone.
    auto& carEars = car.addComponent<Listener>();
    frames(3);
    EXPECT_EQ(carEars.triggerEnters, 1);
    EXPECT_EQ(zoneEars.triggerEnters, 2);
    engine.world().destroy(car);

    // A car given the tag while it stands inside is paired from then on.
    GameObject& late = visitor("TrafficCar", -1.0f);
    frames(3);
    EXPECT_EQ(zoneEars.triggerEnters, 2);
    late.setTag("Player");
    frames(3);
    EXPECT_EQ(zoneEars.triggerEnters, 3);

    // A second listener on the zone that wants everyone opens it to every visitor.
    zone.addComponent<Listener>();
    visitor("TrafficCar", -1.8f);
    frames(3);
    EXPECT_EQ(zoneEars.triggerEnters, 4);
}

// A mesh with a bad index is left out with its log lines once, not at every step, and the
// world keeps no body for it; once its triangles are mended it is built.
TEST_F(PhysicsScene, AColliderWhoseShapeFailsIsLeftOutOnceAndBuiltWhenMended) {
    std::vector<std::string> errors;
    const int sink = log::addSink([&](log::Level level, std::string_view text) {
        if (level == log::Level::Error)
            errors.emplace_back(text);
    });
    GameObject& ramp = engine.world().createObject("Ramp");
    auto& mesh = ramp.addComponent<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.triangles = {0, 1, 7};
    frames(3);
    const auto& world = engine.physics().world();
    const std::size_t bodies = world.bodies().size();
    frames(20);
    EXPECT_EQ(world.bodies().size(), bodies);
    EXPECT_EQ(errors.size(), 2u) << "the shape's line and the collider's, once";
    mesh.vertices.push_back({1, 0, 1});  // mended as a mesh is edited: its counts change
    mesh.triangles = {0, 1, 2, 1, 3, 2};
    frames(3);
    EXPECT_EQ(world.bodies().size(), bodies + 1);
    EXPECT_EQ(errors.size(), 2u);
    log::removeSink(sink);
}

TEST_F(PhysicsScene, PlaceBringsABodyToRest) {
    ground();
    GameObject& box = engine.world().createObject("Box");
    box.transform().setPosition({0, 5, 0});
    auto& rb = box.addComponent<Rigidbody>();
    box.addComponent<BoxCollider>();
    frames(20);
    EXPECT_LT(rb.velocity().y, -1.0f);
    // 0.5 is the resting height of a 1 m cube on the road, so the box has nowhere to fall
    // afterwards. glm::quat takes w first, which makes this the identity rotation.
    engine.place(box, {3, 0.5f, 3}, glm::quat(1, 0, 0, 0));
    // Checked with no frame in between: place itself clears the velocity, without waiting for a
    // step.
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
    frames(10);
    EXPECT_NEAR(box.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

// Static colliders skip their pose sync while nothing along their parent chain was written,
// and keep their rigid body until the hierarchy changes: both must still notice a change.
TEST_F(PhysicsScene, StaticColliderFollowsItsAncestorsAndAGainedRigidbody) {
    GameObject& town = engine.world().createObject("Town");
    GameObject& road = ground();
    // Passing true keeps the world pose, so the road stays where ground() put it.
    road.transform().setParent(&town.transform(), true);
    GameObject& box = engine.world().createObject("Box");
    box.transform().setPosition({0, 0.5f, 0});
    box.addComponent<Rigidbody>();
    box.addComponent<BoxCollider>();
    frames(30);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);  // resting on the road

    town.transform().setPosition({0, -5, 0});  // the road's parent moves, the road does not
    frames(60);
    // The road's top is now at -5, and half of the 1 m box above it gives -4.5. A road collider
    // left at its old pose would have held the box at 0.5.
    EXPECT_NEAR(box.transform().position().y, -4.5f, 0.05f);

    GameObject& crate = engine.world().createObject("Crate");
    crate.transform().setPosition({10, 3, 0});
    GameObject& lid = engine.world().createObject("Lid");
    lid.transform().setParent(&crate.transform(), false);
    // No object up the chain has a Rigidbody yet, so this collider starts out static.
    lid.addComponent<BoxCollider>();
    frames(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);  // static so far
    // Added to the parent, not to the object holding the collider: the lid must look up its chain
    // again and join the new body.
    crate.addComponent<Rigidbody>();
    frames(30);
    EXPECT_LT(crate.transform().position().y, 2.0f);  // now carried by a falling body
}

// A collider's rigid body is kept between changes of parents and components; each such change
// is seen by the next question, and switches (activity, enabled flags, tags) keep the answer.
TEST_F(PhysicsScene, ACollidersRigidbodyFollowsEveryChangeOfParentsAndComponents) {
    World& world = engine.world();
    GameObject& crate = world.createObject("Crate");
    GameObject& cart = world.createObject("Cart");
    Rigidbody& cartBody = cart.addComponent<Rigidbody>();
    GameObject& lid = world.createObject("Lid");
    lid.transform().setParent(&crate.transform(), false);
    const Collider& box = lid.addComponent<BoxCollider>();
    Rigidbody* crateBody = nullptr;
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::function<Rigidbody*()> carrier;
    };
    const Case cases[] = {
        {"none yet", [] {}, [] { return nullptr; }},
        {"the crate gains one", [&] { crateBody = &crate.addComponent<Rigidbody>(); },
         [&] { return crateBody; }},
        {"the crate switched off", [&] { crate.setActive(false); }, [&] { return crateBody; }},
        {"and on, retagged", [&] { crate.setActive(true), crate.setTag("Box"); },
         [&] { return crateBody; }},
        {"the lid moved onto the cart", [&] { lid.transform().setParent(&cart.transform()); },
         [&] { return &cartBody; }},
        {"and back", [&] { lid.transform().setParent(&crate.transform()); },
         [&] { return crateBody; }},
        {"the crate's destroyed",
         [&] {
             world.destroy(*crateBody);
             frames(1);
         },
         [] { return nullptr; }},
        {"the lid gains its own", [&] { crateBody = &lid.addComponent<Rigidbody>(); },
         [&] { return crateBody; }},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(box.attachedRigidbody(), c.carrier()) << c.change;
    }
}

// While the hierarchy stays as it is, the step looks only at shapes: a switch that changes
// no object's place in it (a collider's enabled flag, a body made kinematic) is still seen.
TEST_F(PhysicsScene, SwitchesInASettledSceneAreSeenAtTheNextStep) {
    PhysicsSystem& physics = engine.physics();
    GameObject& town = engine.world().createObject("Town");
    GameObject& wall = engine.world().createObject("Wall");
    wall.transform().setParent(&town.transform(), false);
    auto& wallBox = wall.addComponent<BoxCollider>();
    GameObject& crate = engine.world().createObject("Crate");
    crate.transform().setPosition({10, 20, 0});
    auto& crateBody = crate.addComponent<Rigidbody>();
    crate.addComponent<BoxCollider>();
    // Lets the new objects be taken in first, so that the switches below happen in a hierarchy
    // that no longer changes.
    frames(5);
    // A ray straight down at x = 0, from y = 20 to -20, passes through the wall at the origin and
    // stays clear of the crate at x = 10.
    auto wallHit = [&] {
        physics::RayHit hit;
        return physics.raycast({0, 20, 0}, {0, -1, 0}, 40.0f, ~0u, hit);
    };
    ASSERT_TRUE(wallHit());

    wallBox.setEnabled(false);
    // Stepping directly gives exactly one step, which proves that the change is seen at the very
    // next one; a frame might run no step at all.
    physics.physicsStep(0.02);
    EXPECT_FALSE(wallHit()) << "a disabled collider leaves the world";
    wallBox.setEnabled(true);
    physics.physicsStep(0.02);
    EXPECT_TRUE(wallHit()) << "and comes back when enabled";

    crateBody.isKinematic = true;
    // The body has been falling until now. At least one step must see the switch before the height
    // is noted, or the last bit of fall would count as movement.
    frames(2);
    const float heldAt = crate.transform().position().y;
    frames(30);
    EXPECT_FLOAT_EQ(crate.transform().position().y, heldAt) << "a kinematic crate does not fall";
    physics::RayHit hit;
    Collider* seen = nullptr;
    // The ray covers y from 40 down to 0, so it meets the crate wherever its short fall from 20
    // ended.
    ASSERT_TRUE(physics.raycast({10, 40, 0}, {0, -1, 0}, 40.0f, ~0u, hit, &seen));
    EXPECT_EQ(seen, crate.getComponent<BoxCollider>()) << "its collider moved to the new body";
}

TEST_F(PhysicsScene, ShapesChangedByCodeAreReadAtTheNextStep) {
    PhysicsSystem& physics = engine.physics();
    GameObject& yard = engine.world().createObject("Yard");
    GameObject& post = engine.world().createObject("Post");
    post.transform().setParent(&yard.transform(), false);
    auto& box = post.addComponent<BoxCollider>();  // 1 m cube about the origin: top at 0.5
    GameObject& ball = engine.world().createObject("Ball");
    ball.transform().setPosition({10, 0, 0});
    auto& sphere = ball.addComponent<SphereCollider>();  // radius 0.5: top at 0.5
    GameObject& pipe = engine.world().createObject("Pipe");
    pipe.transform().setPosition({20, 0, 0});
    auto& cylinder = pipe.addComponent<CylinderCollider>();  // upright, 2 m: top at 1
    GameObject& lamp = engine.world().createObject("Lamp");
    physics.physicsStep(0.02);
    // The top at x seen from above, or (front) the face toward +z seen along the ground.
    auto topAt = [&](float x, bool front = false) {
        physics::RayHit hit;
        const glm::vec3 from = front ? glm::vec3(x, 0, 20) : glm::vec3(x, 20, 0);
        const glm::vec3 down = front ? glm::vec3(0, 0, -1) : glm::vec3(0, -1, 0);
        if (!physics.raycast(from, down, 40.0f, ~0u, hit))
            return -100.0f;
        return front ? hit.point.z : hit.point.y;
    };
    ASSERT_NEAR(topAt(0), 0.5f, 1e-3f);
    ASSERT_NEAR(topAt(20), 1.0f, 1e-3f);
    struct Case {
        const char* what;
        std::function<void()> change;
        float x, top;
        bool front = false;
    } cases[] = {
        {"box size",
         [&] {
             box.size = {1, 3, 1};
         },
         0, 1.5f},
        {"box centre",
         [&] {
             box.center = {0, 1, 0};
         },
         0, 2.5f},
        {"object scale",
         [&] {
             post.transform().setLocalScale({1, 2, 1});
         },
         0, 5.0f},
        {"sphere radius", [&] { sphere.radius = 2.0f; }, 10, 2.0f},
        // Each of the numbers alone, the last of the sizes and the axis among them.
        {"box depth", [&] { box.size.z = 4.0f; }, 0, 2.0f, true},
        {"box centre along z", [&] { box.center.z = 1.0f; }, 0, 3.0f, true},
        {"cylinder axis", [&] { cylinder.direction = 0; }, 20, 0.5f},
        {"cylinder height", [&] { cylinder.height = 6.0f; }, 22.5f, 0.5f},
        {"parent scale",
         [&] {
             yard.transform().setLocalScale({1, 0.5f, 1});
         },
         0, 2.5f},
        // A switch elsewhere makes the step look at every collider's membership again.
        {"scale, with a switch elsewhere",
         [&] {
             yard.transform().setLocalScale({1, 1, 1});
             lamp.setActive(!lamp.activeSelf());
         },
         0, 5.0f},
    };
    for (const Case& c : cases) {
        c.change();
        physics.physicsStep(0.02);
        EXPECT_NEAR(topAt(c.x, c.front), c.top, 1e-3f) << c.what;
    }
}

TEST_F(PhysicsScene, ABodyWhoseColliderGrowsStandsTallerWithoutLosingTheContact) {
    ground();
    GameObject& crate = engine.world().createObject("Crate");
    crate.transform().setPosition({0, 1, 0});
    crate.addComponent<Rigidbody>().mass = 200.0f;
    auto& listener = crate.addComponent<Listener>();
    GameObject& shell = engine.world().createObject("Shell");
    shell.transform().setParent(&crate.transform(), false);
    // The collider sits on a child while the body and listener are on the crate, so the change of
    // size has to reach the parent's body.
    auto& box = shell.addComponent<BoxCollider>();
    frames(120);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    ASSERT_EQ(listener.enters, 1);
    // The half height goes from 0.5 to 1, so the box suddenly reaches 0.5 m into the road and the
    // body has to be pushed up until its centre stands at 1.
    box.size = {1, 2, 1};  // half a metre more below the centre
    frames(120);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
    EXPECT_EQ(listener.enters, 1);  // the same contact carried on
    EXPECT_EQ(listener.exits, 0);

    // A trigger that grows over the crate tells it once.
    GameObject& zone = engine.world().createObject("Zone");
    zone.transform().setPosition({6, 1, 0});
    auto& zoneBox = zone.addComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    frames(5);
    EXPECT_EQ(listener.triggerEnters, 0);
    // The zone grows from x 5.5 to 6.5 into x -1 to 13, which takes in the crate at the origin.
    // Neither object moves, so the new size alone must bring the enter.
    zoneBox.size = {14, 2, 2};
    frames(5);
    EXPECT_EQ(listener.triggerEnters, 1);
}

TEST_F(PhysicsScene, RegisteredFieldsOfTheWheel) {
    const TypeInfo* t = TypeRegistry::instance().find("WheelCollider");
    ASSERT_NE(t, nullptr);
    // These are looked up as strings, so renaming a registered field breaks its users without a
    // compile error. EXPECT lets the loop go on and name each missing field.
    for (const char* f :
         {"radius", "mass", "suspensionDistance", "suspensionSpring", "forwardFriction",
          "sidewaysFriction", "motorTorque", "brakeTorque", "steerAngle", "center"}) {
        EXPECT_NE(t->field(f), nullptr) << f;
    }
    ASSERT_NE(TypeRegistry::instance().find("BoxCollider"), nullptr);
    EXPECT_NE(TypeRegistry::instance().find("BoxCollider")->field("isTrigger"), nullptr);
}

}  // namespace
}  // namespace dd
