/*
 * Runs a PhysicsWorld through small scenes and checks what callers can observe: contact events,
 * trigger overlaps, kinematic velocities, layer filtering, rays, the centre of mass and resting
 * heights. Each test builds its own world, so nothing carries over between them. The usual path is
 * to create bodies, attach fixtures, step, then read the results. The event list describes the
 * latest step, so tests that follow a pair over time collect its events after each step and match
 * them by fixture serial.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/platform/physics/test_scene.h"

namespace dd::physics {
namespace {

using testing::addGround;
using testing::run;

Fixture* addSphere(PhysicsWorld& world, Body* body, float radius, int layer = 0,
                   bool trigger = false) {
    FixtureDesc d;
    d.shape = ShapeDesc::sphere(radius);
    d.layer = layer;
    d.trigger = trigger;
    return world.addFixture(body, d);
}

// Keeps the history of one fixture pair across steps. Call take() once after each step whose
// events matter: a second call on the same step records the events twice, and a skipped step
// leaves a gap in the counts.
struct Recorder {
    std::vector<std::pair<ContactPhase, std::uint64_t>> seen;  // phase, step
    void take(PhysicsWorld& world, std::uint64_t a, std::uint64_t b) {
        for (const ContactEvent& e : world.events()) {
            // Matches the pair in both orders, so a test need not know which fixture the world
            // lists first.
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) {
                seen.emplace_back(e.phase, world.stepCount());
            }
        }
    }
    int count(ContactPhase p) const {
        int n = 0;
        for (auto& s : seen) {
            n += s.first == p;
        }
        return n;
    }
};

TEST(PhysicsWorld, BallLandsThenLeavesWithOneEnterAndOneExit) {
    PhysicsWorld world;
    Body* ground = addGround(world);
    Body* ball = world.createBody(BodyKind::Dynamic, Pose{{0, 1, 0}});
    Fixture* s = addSphere(world, ball, 0.5f);
    ball->setMass(10.0f);
    Recorder rec;
    const auto g = ground->fixtures()[0]->serial();
    bool sawPoint = false;
    // 100 steps are 2 s. The ball's underside has 0.5 m to fall, which takes about 0.3 s, so it
    // lands near step 16 at roughly 3 m/s. That leaves over 80 resting steps for the Stay count
    // below.
    for (int i = 0; i < 100; ++i) {
        world.step();
        rec.take(world, s->serial(), g);
        for (const ContactEvent& e : world.events()) {
            if (e.phase == ContactPhase::Enter) {
                // ASSERT rather than EXPECT, because points[0] is read next and must not be
                // touched when there are no points.
                ASSERT_GE(e.pointCount, 1);
                // The normal points from the second fixture to the first.
                const float up = e.a == s->serial() ? 1.0f : -1.0f;
                EXPECT_NEAR(e.points[0].normal.y, up, 0.05f);
                EXPECT_NEAR(e.points[0].point.y, 0.0f, 0.05f);
                EXPECT_GT(glm::length(e.relativeVelocity), 1.0f);  // it was falling
                sawPoint = true;
            }
        }
    }
    EXPECT_TRUE(sawPoint);
    EXPECT_EQ(rec.count(ContactPhase::Enter), 1);
    EXPECT_GT(rec.count(ContactPhase::Stay), 50);
    EXPECT_NEAR(ball->pose().position.y, 0.5f, 0.02f);
    // Lifts the ball clear of the ground in one jump, so the very next step has to report the
    // Exit.
    ball->setPose(Pose{{0, 5, 0}});
    world.step();
    rec.take(world, s->serial(), g);
    EXPECT_EQ(rec.count(ContactPhase::Exit), 1);
    EXPECT_EQ(rec.seen.back().first, ContactPhase::Exit);
    // From 5 m up the ball cannot fall back within these few steps, so an Exit seen now could only
    // be a repeat of the first.
    run(world, 5);
    rec.take(world, s->serial(), g);
    EXPECT_EQ(rec.count(ContactPhase::Exit), 1);
}

TEST(PhysicsWorld, TriggerReportsOverlapWithoutPushing) {
    PhysicsWorld world;
    Body* zone = world.createBody(BodyKind::Static, Pose{{0, 0, 0}});
    FixtureDesc d;
    // Box sizes are half extents, so the zone spans y from -2 to 2. The ball of radius 0.5 touches
    // it while its centre is between 2.5 and -2.5, and 80 steps (1.6 s) of free fall carry it well
    // past both.
    d.shape = ShapeDesc::box({2, 2, 2});
    d.trigger = true;
    Fixture* z = world.addFixture(zone, d);
    Body* ball = world.createBody(BodyKind::Dynamic, Pose{{0, 5, 0}});
    Fixture* s = addSphere(world, ball, 0.5f);
    Recorder rec;
    for (int i = 0; i < 80; ++i) {
        world.step();
        rec.take(world, s->serial(), z->serial());
        for (const ContactEvent& e : world.events()) {
            EXPECT_TRUE(e.trigger);
            EXPECT_EQ(e.pointCount, 0);
        }
    }
    EXPECT_EQ(rec.count(ContactPhase::Enter), 1);
    EXPECT_EQ(rec.count(ContactPhase::Exit), 1);  // fell through: triggers do not push
    EXPECT_LT(ball->pose().position.y, -3.0f);
}

TEST(PhysicsWorld, TriggerOnAMovingBodyFollowsIt) {
    PhysicsWorld world;
    addGround(world);
    Body* car = world.createBody(BodyKind::Kinematic, Pose{{0, 3, 0}});
    FixtureDesc d;
    d.shape = ShapeDesc::box({1, 1, 1});
    d.trigger = true;
    Fixture* t = world.addFixture(car, d);
    Body* post = world.createBody(BodyKind::Static, Pose{{10, 1, 0}});
    Fixture* p = addSphere(world, post, 0.5f);
    Recorder rec;
    // The box reaches 1 m and the sphere 0.5 m, so they overlap while the car's x is between about
    // 8.5 and 11.5. The drive from 0 to 20 therefore crosses the post completely, giving one Enter
    // and one Exit.
    for (int i = 0; i <= 100; ++i) {
        car->setKinematicTarget(Pose{{i * 0.2f, 1, 0}});
        world.step();
        rec.take(world, t->serial(), p->serial());
    }
    EXPECT_NEAR(car->velocity().x, 10.0f, 0.01f);  // 0.2 m per 0.02 s
    EXPECT_EQ(rec.count(ContactPhase::Enter), 1);
    EXPECT_EQ(rec.count(ContactPhase::Exit), 1);
}

TEST(PhysicsWorld, AKinematicBodyThatStandsAndMovesAgainHasEachStepsVelocity) {
    // A standing body keeps the velocity it had; each change of its pose must still be seen,
    // whether it is a target, a placement or a turn.
    PhysicsWorld world;
    Body* car = world.createBody(BodyKind::Kinematic, Pose{{0, 1, 0}});
    addSphere(world, car, 0.5f);
    float x = 0.0f;
    // Adds to the shared x, so each call continues from where the last one ended. With perStep 0
    // the same target is still set every step.
    const auto drive = [&](float perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            x += perStep;
            car->setKinematicTarget(Pose{{x, 1, 0}});
            world.step();
        }
    };
    drive(0.2f, 5);
    EXPECT_NEAR(car->velocity().x, 10.0f, 0.01f);
    drive(0.0f, 5);
    EXPECT_EQ(car->velocity(), glm::vec3(0.0f));
    drive(-0.1f, 3);
    EXPECT_NEAR(car->velocity().x, -5.0f, 0.01f);
    drive(0.0f, 5);
    // If this 3 m jump counted as motion, one step would give 150 m/s. x is left unchanged, so the
    // next target must add the 3 m again to stay in place.
    car->setPose(Pose{{x + 3.0f, 1, 0}});  // placed: it arrives standing
    world.step();
    EXPECT_EQ(car->velocity(), glm::vec3(0.0f));
    // Turns by 0.02 rad in one 0.02 s step, hence 1 rad/s, while the position is unchanged and the
    // linear velocity must stay zero.
    car->setKinematicTarget(Pose{{x + 3.0f, 1, 0}, glm::angleAxis(0.02f, glm::vec3(0, 1, 0))});
    world.step();
    EXPECT_NEAR(car->angularVelocity().y, 1.0f, 0.01f);
    EXPECT_NEAR(glm::length(car->velocity()), 0.0f, 1e-4f);
}

TEST(PhysicsWorld, DispatchSkipsPairsWhoseFixtureWasDestroyed) {
    PhysicsWorld world;
    addGround(world);
    std::vector<Body*> balls;
    for (int i = 0; i < 3; ++i) {
        // Each ball starts just touching the ground and 3 m from its neighbour, so the first step
        // yields exactly one event per ball and none between balls.
        balls.push_back(world.createBody(BodyKind::Dynamic, Pose{{i * 3.0f, 0.5f, 0}}));
        addSphere(world, balls.back(), 0.5f);
    }
    world.step();
    ASSERT_EQ(world.events().size(), 3u);
    int calls = 0;
    world.dispatch([&](const ContactEvent&, Fixture&, Fixture&) {
        ++calls;
        for (Body*& b : balls) {  // the first handler destroys every ball
            world.destroyBody(b);
        }
    });
    // Three events were queued, but the first call removed a fixture from each of the other two
    // pairs, so those must not reach the handler.
    EXPECT_EQ(calls, 1);
    world.step();
    EXPECT_TRUE(world.events().empty());  // no exit news for destroyed fixtures
}

TEST(PhysicsWorld, LayersFilterCollisionsAndRays) {
    PhysicsWorld world;
    Body* floor = world.createBody(BodyKind::Static, Pose{{0, -0.5f, 0}});
    FixtureDesc d;
    d.shape = ShapeDesc::box({10, 0.5f, 10});
    d.layer = 2;
    Fixture* f = world.addFixture(floor, d);
    world.setLayersCollide(1, 2, false);
    Body* ghost = world.createBody(BodyKind::Dynamic, Pose{{0, 1, 0}});
    addSphere(world, ghost, 0.5f, 1);
    Body* solid = world.createBody(BodyKind::Dynamic, Pose{{3, 1, 0}});
    addSphere(world, solid, 0.5f, 0);
    run(world, 60);
    EXPECT_LT(ghost->pose().position.y, -1.0f);
    EXPECT_NEAR(solid->pose().position.y, 0.5f, 0.02f);

    // Starts 5 m above the floor's top and away from both balls, so only the floor can be hit: a
    // 10 m ray reaches it, a 4 m ray falls short.
    const glm::vec3 from{5, 5, 5}, down{0, -1, 0};
    auto hit = world.raycast(from, down, 10.0f, layerBit(2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->fixture, f->serial());
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(world.raycast(from, down, 10.0f, layerBit(0) | layerBit(1)));
    EXPECT_FALSE(world.raycast(from, down, 4.0f, kAllLayers));
}

TEST(PhysicsWorld, RaysNameTheCompoundChildAndSkipTriggersUnlessAsked) {
    PhysicsWorld world;
    Body* body = world.createBody(BodyKind::Kinematic, Pose{{0, 0, 0}});
    FixtureDesc a, b, t;
    a.shape = b.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
    a.local.position = {-2, 0, 0};
    b.local.position = {2, 0, 0};
    t.shape = ShapeDesc::box({0.5f, 3.0f, 0.5f});
    t.trigger = true;
    // The trigger shares b's x but is 3 m in half height, so its top at y 3 lies above b's at 0.5.
    // A downward ray meets it first when triggers are asked for, and must pass through to b
    // otherwise.
    t.local.position = {2, 0, 0};
    Fixture* fa = world.addFixture(body, a);
    Fixture* fb = world.addFixture(body, b);
    Fixture* ft = world.addFixture(body, t);
    world.step();
    auto hitB = world.raycast({2, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hitB);
    EXPECT_EQ(hitB->fixture, fb->serial());
    EXPECT_NEAR(hitB->point.y, 0.5f, 1e-3f);
    auto hitA = world.raycast({-2, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hitA);
    EXPECT_EQ(hitA->fixture, fa->serial());
    auto hitT = world.raycast({2, 10, 0}, {0, -1, 0}, 20.0f, kAllLayers, true);
    ASSERT_TRUE(hitT);
    EXPECT_EQ(hitT->fixture, ft->serial());
    // Passing the body as the last argument excludes all its fixtures, and the world holds nothing
    // else to hit.
    EXPECT_FALSE(world.raycast({2, 10, 0}, {0, -1, 0}, 20.0f, kAllLayers, false, body));
}

TEST(PhysicsWorld, CentreOfMassKeepsThePoseAndSetsTheLever) {
    PhysicsWorld world;
    // Without gravity, the pushes below are the only source of velocity.
    world.setGravity({0, 0, 0});
    Body* b = world.createBody(BodyKind::Dynamic, Pose{{1, 2, 3}});
    FixtureDesc d;
    d.shape = ShapeDesc::box({1, 0.5f, 2});
    world.addFixture(b, d);
    b->setMass(100.0f);
    b->setCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(glm::length(b->pose().position - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(b->worldCenterOfMass().y, 1.5f, 1e-5f);
    // A push through the centre of mass does not turn it; the same push at the origin does.
    b->addForceAt({100, 0, 0}, b->worldCenterOfMass());
    world.step();
    EXPECT_NEAR(glm::length(b->angularVelocity()), 0.0f, 1e-6f);
    // 100 N on 100 kg is 1 m/s², which over one 0.02 s step gives 0.02 m/s.
    EXPECT_NEAR(b->velocity().x, 0.02f, 1e-5f);
    // The pose origin is 0.5 m above the centre of mass, which is the lever. No step follows, so
    // an impulse must change the velocity at once.
    b->addImpulseAt({10, 0, 0}, b->pose().position);
    EXPECT_GT(glm::length(b->angularVelocity()), 1e-3f);
}

TEST(PhysicsWorld, ShapesRestOnAStaticTriangleMesh) {
    PhysicsWorld world;
    Body* terrain = world.createBody(BodyKind::Static, Pose{});
    FixtureDesc m;
    // Two triangles form a 40 m square at y 0, both wound so that their normals point up.
    m.shape = ShapeDesc::mesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                              {0, 2, 1, 0, 3, 2});
    ASSERT_NE(world.addFixture(terrain, m), nullptr);
    // restY is half of each shape's upright height; the capsule's 1.6 includes its round ends, so
    // it rests at 0.8.
    struct Case {
        ShapeDesc shape;
        float restY;
    } cases[] = {
        {ShapeDesc::box({0.5f, 0.25f, 0.5f}), 0.25f},
        {ShapeDesc::sphere(0.4f), 0.4f},
        {ShapeDesc::capsule(0.3f, 1.6f, 1), 0.8f},
        {ShapeDesc::cylinder(0.5f, 1.0f, 1), 0.5f},
    };
    std::vector<Body*> bodies;
    // Places the shapes at x -12, -6, 0 and 6, all over the mesh and too far apart to touch one
    // another.
    float x = -12.0f;
    for (const Case& c : cases) {
        Body* b = world.createBody(BodyKind::Dynamic, Pose{{x, 2, 0}});
        FixtureDesc d;
        d.shape = c.shape;
        world.addFixture(b, d);
        bodies.push_back(b);
        x += 6.0f;
    }
    run(world, 150);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_NEAR(bodies[i]->pose().position.y, cases[i].restY, 0.03f) << i;
    }
    // A mesh on a moving body is refused with a log line.
    Body* moving = world.createBody(BodyKind::Dynamic, Pose{});
    EXPECT_EQ(world.addFixture(moving, m), nullptr);
}

}  // namespace
}  // namespace dd::physics
