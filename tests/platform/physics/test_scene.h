#pragma once
// Small physics scenes shared by the physics tests: flat ground and a four-wheeled chassis.
#include "platform/physics/physics_world.h"

namespace dd::physics::testing {

/// A 200 m × 200 m static ground slab whose top is at y = 0.
inline Body* addGround(PhysicsWorld& world, float friction = 1.0f) {
    Body* ground = world.createBody(BodyKind::Static, Pose{{0.0f, -0.5f, 0.0f}});
    FixtureDesc d;
    d.shape = ShapeDesc::box({100.0f, 0.5f, 100.0f});
    d.friction = friction;
    world.addFixture(ground, d);
    return ground;
}

/// A box chassis of `mass` kg on four wheels (track 2 m, wheelbase 4 m) resting near y = 1.
struct TestCar {
    Body* body = nullptr;
    Wheel* wheels[4] = {};
};

inline TestCar addCar(PhysicsWorld& world, float mass, glm::vec3 at = {0.0f, 1.0f, 0.0f}) {
    TestCar car;
    car.body = world.createBody(BodyKind::Dynamic, Pose{at});
    FixtureDesc d;
    d.shape = ShapeDesc::box({1.0f, 0.3f, 2.0f});
    d.local.position = {0.0f, 0.4f, 0.0f};
    world.addFixture(car.body, d);
    car.body->setMass(mass);
    WheelSettings ws;
    ws.radius = 0.5f;
    ws.suspensionDistance = 0.3f;
    ws.spring = springFor(ws, mass * kGravity / 4.0f);
    ws.damper = 0.5f * 2.0f * std::sqrt(ws.spring * mass / 4.0f);
    const glm::vec3 mounts[4] = {{1, 0, 2}, {-1, 0, 2}, {1, 0, -2}, {-1, 0, -2}};
    for (int i = 0; i < 4; ++i) {
        car.wheels[i] = world.addWheel(car.body, mounts[i], ws);
    }
    return car;
}

inline void run(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) {
        world.step();
    }
}

}  // namespace dd::physics::testing
