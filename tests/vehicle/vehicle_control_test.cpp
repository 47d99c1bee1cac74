#include <gtest/gtest.h>

#include "vehicle_test_scene.h"

namespace dd {
namespace {

using testing::TruckScene;

TEST(VehicleControl, StandingStillEveryWheelHoldsWithTheParkingBrake) {
    TruckScene s;
    s.steps(300);
    ASSERT_EQ(s.vc->wheels.size(), 4u);
    for (const WheelComponent& w : s.vc->wheels) {
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, 1000.0f);
        EXPECT_NEAR(w.collider->forwardFriction.stiffness, s.vc->carSetting.stiffness / s.vc->slip,
                    1e-2f);
    }
    EXPECT_LT(s.vc->slip, 0.02f);  // drifting toward 0.01: grip stiffness / 0.01
    EXPECT_LT(s.vc->speed, 0.01f);
}

TEST(VehicleControl, FirstGearBuildsTorqueUntilTheWheelsReachWantedRPM) {
    TruckScene s;
    s.steps(50);
    UIManager::gear = 1;
    s.vc->ShiftUp();
    UIManager::race = 1;
    s.steps(10);
    const WheelComponent& rear = s.vc->wheels[2];
    const WheelComponent& front = s.vc->wheels[0];
    EXPECT_GT(rear.collider->motorTorque, 0.0f);
    EXPECT_EQ(front.collider->motorTorque, 0.0f);  // the truck loader drives its rear axle
    EXPECT_EQ(rear.collider->brakeTorque, 0.0f);
    s.steps(800);
    EXPECT_NEAR(s.vc->wantedRPM, 200.0f, 0.5f);
    // The cut holds the driven wheels near wantedRPM: top speed is that wheel speed.
    EXPECT_LT(std::fabs(rear.collider->rpm()), 215.0f);
    EXPECT_GT(s.vc->speed, 25.0f);
    EXPECT_EQ(s.vc->currentGear, 1);
}

TEST(VehicleControl, ReverseThrottleIsFlippedAndTheReverseLightsComeOn) {
    TruckScene s;
    s.steps(50);
    UIManager::gear = 0;
    s.vc->ShiftDown();
    ASSERT_EQ(s.vc->currentGear, 0);
    UIManager::race = -1;
    s.steps(300);
    EXPECT_LT(
        glm::dot(s.truck->getComponent<Rigidbody>()->velocity(), s.truck->transform().forward()),
        -1.0f);
    EXPECT_GT(s.vc->speed, 2.0f);
    for (auto& l : s.vc->carLights.reverseLights) {
        EXPECT_FLOAT_EQ(l->intensity, 8.0f);
    }
}

TEST(VehicleControl, ShiftRequestsObeyTheDelayAndTheLastGear) {
    TruckScene s;
    s.steps(100);  // 2 s into the scene
    UIManager::gear = 3;
    s.vc->ShiftUp();
    EXPECT_EQ(s.vc->currentGear, 3);
    UIManager::gear = 2;
    s.vc->ShiftDown();  // within a second of the up-shift: refused
    EXPECT_EQ(s.vc->currentGear, 3);
    s.steps(55);
    s.vc->ShiftDown();
    EXPECT_EQ(s.vc->currentGear, 2);
    // From the last index of the table no up-shift is taken, whatever the HUD shows.
    s.vc->carSetting.automatic = false;
    const int last = static_cast<int>(s.vc->carSetting.gears.size()) - 1;
    s.vc->currentGear = last;
    s.steps(60);
    UIManager::gear = 1;
    s.vc->ShiftUp();
    EXPECT_EQ(s.vc->currentGear, last);
}

TEST(VehicleControl, ReverseSelectedTooSoonBrakesInsteadOfReversing) {
    TruckScene s;
    s.steps(50);
    UIManager::gear = 2;
    s.vc->ShiftUp();
    UIManager::gear = 0;
    s.vc->ShiftDown();  // refused by the up-shift delay
    ASSERT_EQ(s.vc->currentGear, 2);
    UIManager::race = -1;
    s.vc->carSetting.automatic = false;
    s.steps(5);
    for (const WheelComponent& w : s.vc->wheels) {
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, s.vc->carSetting.brakePower);
    }
}

TEST(VehicleControl, TheLimiterDropsTheEngineTo5200) {
    TruckScene s;
    s.steps(20);
    s.vc->motorRPM = 5900.0f;
    s.steps(1);
    EXPECT_FLOAT_EQ(s.vc->motorRPM, 5200.0f);
}

TEST(VehicleControl, AnAirborneWheelDropsAndThePushDownApplies) {
    TruckScene s("prefabs/TruckLoader", {0, 30, 0});
    s.steps(1);
    const WheelComponent& w = s.vc->wheels[0];
    EXPECT_FALSE(w.collider->isGrounded());
    EXPECT_NEAR(w.wheel->transform().localPosition().y,
                w.startPos.y - s.vc->carWheels.setting.Distance, 1e-4f);
    // Four airborne wheels push 20 kN down on top of gravity.
    auto* rb = s.truck->getComponent<Rigidbody>();
    const float v0 = rb->velocity().y;
    s.steps(1);
    const float a = (rb->velocity().y - v0) / 0.02f;
    EXPECT_NEAR(a, -9.81f - 20000.0f / rb->mass, 0.05f);
}

TEST(VehicleControl, CollidingPlayerVehiclesSoftenEachOthersTyres) {
    TruckScene s;
    GameObject* other = s.add("prefabs/FuelTruck", {10, 1.2f, 0});
    auto* o = other->getComponent<VehicleControl>();
    s.steps(10);
    Collision c;
    c.gameObject =
        other->transform().find("Body") ? &other->transform().find("Body")->gameObject() : other;
    c.relativeVelocity = {20, 0, 0};
    s.vc->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(o->slip2, 10.0f);
    s.vc->onCollisionStay(c);
    EXPECT_FLOAT_EQ(o->slip2, 5.0f);
    s.steps(1);
    EXPECT_NEAR(o->slip2, 4.9f, 1e-4f);
    // Something that is not a player vehicle changes nothing.
    Collision road;
    road.gameObject = s.engine.world().find("Road");
    s.vc->slip2 = 0.0f;
    s.vc->onCollisionEnter(road);
    EXPECT_EQ(o->slip2, 4.9f);
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// Desktop: the horizontal axis, stepped toward twice a physics step (0.2 then 0.07). Phone:
// the device's tilt, raw and unclamped.
TEST(VehicleControl, SteersFromTheAxisOnADesktopAndFromTheRawTiltOnAPhone) {
    testing::TruckScene s;
    s.steps(5);
    s.engine.input().setHorizontal(1.0f);
    s.steps(1);
    EXPECT_NEAR(s.vc->steer, 0.27f, 1e-5f);

    s.engine.input().setTiltSensor(true);
    s.engine.input().setAcceleration({1.3f, -0.8f, 0.0f});
    s.steps(1);
    EXPECT_FLOAT_EQ(s.vc->steer, 1.3f);
}

}  // namespace
}  // namespace dd
