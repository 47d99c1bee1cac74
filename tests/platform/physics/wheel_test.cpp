#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/physics/test_scene.h"

namespace dd::physics {
namespace {

using testing::addCar;
using testing::addGround;
using testing::run;

TEST(SuspensionWheel, RestingBodyPutsItsWeightOnEachWheel) {
    for (float mass : {2000.0f, 8000.0f, 30000.0f}) {
        PhysicsWorld world;
        addGround(world);
        auto car = addCar(world, mass);
        for (Wheel* w : car.wheels) {
            w->drive.brakeTorque = 1000.0f;
        }
        run(world, 300);
        float total = 0.0f;
        for (Wheel* w : car.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->groundHit(hit));
            EXPECT_NEAR(hit.force, mass * kGravity / 4.0f, mass * kGravity * 0.0025f) << mass;
            EXPECT_NEAR(w->state().compression, restCompression(w->settings), 0.01f);
            total += hit.force;
        }
        EXPECT_NEAR(total, mass * kGravity, mass * kGravity * 0.005f);
        // At rest it stays put: no creep from the tyres.
        const glm::vec3 before = car.body->pose().position;
        run(world, 500);
        EXPECT_LT(glm::length(car.body->pose().position - before), 0.01f);
    }
}

TEST(SuspensionWheel, AirborneWheelHangsAndDoesNotPush) {
    PhysicsWorld world;
    auto car = addCar(world, 4000.0f, {0.0f, 10.0f, 0.0f});
    world.step();
    for (Wheel* w : car.wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->groundHit(hit));
        EXPECT_NEAR(w->worldCenter().y, car.body->pose().position.y - 0.3f, 1e-4f);
    }
    EXPECT_LT(car.body->velocity().y, 0.0f);  // falling freely
}

TEST(SuspensionWheel, SidewaysSlideNeverReversesAndDiesOut) {
    // Very stiff tyres, as a truck at rest has (stiffness / 0.01): the clamp must hold them.
    PhysicsWorld world;
    addGround(world);
    auto car = addCar(world, 8000.0f);
    for (Wheel* w : car.wheels) {
        w->settings.sidewaysFriction.stiffness = 200.0f;
        w->settings.forwardFriction.stiffness = 200.0f;
    }
    run(world, 200);
    car.body->setVelocity({0.4f, 0.0f, 0.0f});
    // The contact's lateral velocity shrinks toward zero without changing sign (the body
    // itself may sway on its springs a little).
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.step();
        for (Wheel* w : car.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->groundHit(hit));
            EXPECT_GE(hit.sidewaysSlip, -0.01f) << "step " << i;
            if (i > 40) {
                largest = std::max(largest, std::fabs(hit.sidewaysSlip));
            }
        }
    }
    EXPECT_LT(largest, 0.01f);
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.01f);
}

TEST(SuspensionWheel, BrakeLocksTheWheelAtZeroAndNeverTurnsItBack) {
    PhysicsWorld world;
    auto car = addCar(world, 4000.0f, {0.0f, 50.0f, 0.0f});  // in the air: spin only
    Wheel& w = *car.wheels[0];
    w.setOmega(10.0f);
    w.drive.brakeTorque = 200.0f;
    const float inertia = 0.5f * w.settings.mass * 0.25f;
    const float stepsToStop = 10.0f * inertia / (200.0f * kFixedStep);
    for (int i = 0; i < static_cast<int>(stepsToStop) + 5; ++i) {
        world.step();
        EXPECT_GE(w.state().omega, 0.0f);
    }
    EXPECT_EQ(w.state().omega, 0.0f);
    // A motor weaker than the brake cannot turn a locked wheel.
    w.drive.motorTorque = 150.0f;
    run(world, 10);
    EXPECT_EQ(w.state().omega, 0.0f);
}

TEST(SuspensionWheel, BrakingRollingCarLocksWheelsAndStopsWithoutRollingBack) {
    PhysicsWorld world;
    addGround(world);
    auto car = addCar(world, 4000.0f);
    run(world, 100);
    car.body->setVelocity({0.0f, 0.0f, 6.0f});
    for (Wheel* w : car.wheels) {
        w->setOmega(6.0f / w->settings.radius);
        w->drive.brakeTorque = 20000.0f;
    }
    world.step();
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->groundHit(hit));
    EXPECT_EQ(car.wheels[2]->state().omega, 0.0f);
    EXPECT_GT(hit.forwardSlip, 5.0f);  // locked: the tyre slides at the car's speed
    // The locked tyres slide to a stop; the contact never slides backwards (the body may
    // rock back on its springs once it stands).
    for (int i = 0; i < 200; ++i) {
        world.step();
        for (Wheel* w : car.wheels) {
            ASSERT_TRUE(w->groundHit(hit));
            EXPECT_GE(hit.forwardSlip, -0.03f) << "step " << i;
            EXPECT_GE(w->state().omega, 0.0f);
        }
    }
    EXPECT_NEAR(car.body->velocity().z, 0.0f, 0.01f);
}

TEST(SuspensionWheel, DrivingSlipIsNegativeAndPushesForward) {
    PhysicsWorld world;
    addGround(world);
    auto car = addCar(world, 4000.0f);
    run(world, 100);
    for (Wheel* w : car.wheels) {
        w->drive.motorTorque = 2000.0f;
    }
    run(world, 50);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->groundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0.0f);
    EXPECT_GT(car.body->velocity().z, 1.0f);
    EXPECT_GT(car.wheels[0]->rpm(), 0.0f);
}

TEST(SuspensionWheel, SteeredWheelsTurnTheCarToTheRight) {
    PhysicsWorld world;
    addGround(world);
    auto car = addCar(world, 4000.0f);
    run(world, 100);
    car.body->setVelocity({0.0f, 0.0f, 5.0f});
    for (Wheel* w : car.wheels) {
        w->setOmega(10.0f);
        w->drive.motorTorque = 300.0f;
    }
    car.wheels[0]->drive.steerAngle = 20.0f;
    car.wheels[1]->drive.steerAngle = 20.0f;
    run(world, 50);
    EXPECT_GT(car.body->pose().position.x, 0.5f);  // positive steer heads toward +x
}

TEST(SuspensionWheel, FreeWheelRollsUpToGroundSpeedWhileItsTyreSlidesSideways) {
    // A steered front wheel at full lock: the tyre slides sideways so hard that the friction
    // circle is full, and the wheel turns slower than the ground. With neither motor nor brake
    // the forward force must bring the spin to the ground speed and keep it there, however
    // strong the tyre's peak against the wheel's inertia.
    WheelSettings ws;
    ws.radius = 0.55f;
    ws.mass = 120.0f;
    ws.spring = 400000.0f;  // 60 kN of load at the compression below
    ws.damper = 0.0f;
    ws.forwardFriction = {2.0f, 80000.0f, 20.0f, 6700.0f, 1.0f};
    ws.sidewaysFriction = {1.2f, 80000.0f, 2.0f, 10000.0f, 1.0f};
    ChassisState chassis;
    chassis.inverseMass = 0.0f;  // a very heavy chassis: its velocity is held
    const glm::vec3 up{0.0f, 1.0f, 0.0f}, forward{0.0f, 0.0f, 1.0f};
    const glm::vec3 mount{0.0f, 0.7f, 0.0f};
    GroundContact ground;
    ground.hit = true;
    ground.point = {0.0f, 0.0f, 0.0f};
    ground.distance = 0.7f;
    for (float lateral : {0.0f, 0.5f, 6.0f}) {
        chassis.velocity = {lateral, 0.0f, 9.0f};
        WheelState state;
        state.omega = 100.0f * 2.0f * 3.14159265f / 60.0f;  // 100 rpm, far below 9 m/s
        float slip = 0.0f;
        for (int i = 0; i < 20; ++i) {
            stepWheel(ws, state, WheelDrive{}, chassis, mount, up, forward, ground, 4, 0.02f);
            slip = state.hit.forwardSlip;
        }
        EXPECT_NEAR(slip, 0.0f, 0.05f) << "lateral " << lateral;
        EXPECT_NEAR(state.omega * ws.radius, 9.0f, 0.05f) << "lateral " << lateral;
    }
}

}  // namespace
}  // namespace dd::physics
