#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle_test_scene.h"

using namespace dd::core;
using namespace dd::vehicle;
using namespace dd::gameplay;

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
    s.vc->ShiftUp(UIManager::gear);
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

// The step drives on the record it is handed, not on the run's: a held accelerator in first
// gear gives motor torque while the HUD's own record stays in neutral, and a released one
// brakes the next step.
TEST(VehicleControl, TheStepDrivesOnTheInputItIsGiven) {
    TruckScene s;
    s.steps(50);
    UIManager::ResetStaticVariables();
    DriverInput held;
    held.gear = 1;
    held.race = 1.0f;
    s.vc->ShiftUp(held.gear);
    ASSERT_EQ(s.vc->currentGear, 1);
    s.vc->step(held);
    EXPECT_EQ(s.vc->accel, 1.0f);
    EXPECT_GT(s.vc->wheels[2].collider->motorTorque, 0.0f);
    EXPECT_EQ(s.vc->wheels[2].collider->brakeTorque, 0.0f);
    s.vc->step(DriverInput{});
    EXPECT_EQ(s.vc->accel, 0.0f);
    EXPECT_FLOAT_EQ(s.vc->wheels[2].collider->brakeTorque, 1000.0f);
    EXPECT_EQ(UIManager::race, 0.0f);
}

TEST(VehicleControl, ReverseThrottleIsFlippedAndTheReverseLightsComeOn) {
    TruckScene s;
    s.steps(50);
    UIManager::gear = 0;
    s.vc->ShiftDown(UIManager::gear);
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
    s.vc->ShiftUp(UIManager::gear);
    EXPECT_EQ(s.vc->currentGear, 3);
    UIManager::gear = 2;
    s.vc->ShiftDown(UIManager::gear);  // within a second of the up-shift: refused
    EXPECT_EQ(s.vc->currentGear, 3);
    s.steps(55);
    s.vc->ShiftDown(UIManager::gear);
    EXPECT_EQ(s.vc->currentGear, 2);
    // From the last index of the table no up-shift is taken, whatever the HUD shows.
    s.vc->carSetting.automatic = false;
    const int last = static_cast<int>(s.vc->carSetting.gears.size()) - 1;
    s.vc->currentGear = last;
    s.steps(60);
    UIManager::gear = 1;
    s.vc->ShiftUp(UIManager::gear);
    EXPECT_EQ(s.vc->currentGear, last);
}

TEST(VehicleControl, ReverseSelectedTooSoonBrakesInsteadOfReversing) {
    TruckScene s;
    s.steps(50);
    UIManager::gear = 2;
    s.vc->ShiftUp(UIManager::gear);
    UIManager::gear = 0;
    s.vc->ShiftDown(UIManager::gear);  // refused by the up-shift delay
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
// The steering model takes the shaped input (vehicle/steering_input.h): a held axis or tilt
// reaches full lock at a standstill, at the shaping's rate.
TEST(VehicleControl, SteersFromTheShapedAxisOnADesktopAndFromTheShapedTiltOnAPhone) {
    testing::TruckScene s;
    s.steps(5);
    s.engine.input().setHorizontal(1.0f);
    s.steps(1);
    EXPECT_NEAR(s.vc->steer, 0.05f, 1e-5f);  // 2.5 a second, one 0.02 s step
    s.steps(60);
    EXPECT_FLOAT_EQ(s.vc->steer, 1.0f);

    s.engine.input().setHorizontal(0.0f);
    s.engine.input().setTiltSensor(true);
    s.engine.input().setAcceleration({-1.3f, -0.8f, 0.0f});  // past full tilt, to the left
    s.steps(60);
    EXPECT_FLOAT_EQ(s.vc->steer, -1.0f);
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// Gear 1 with the accelerator held against a wall: the wheels stay far below wantedRPM, so the
// driven wheels' torque settles at 10 × ratio × carPower × efficiency of the engine's bin.
TEST(VehicleControl, TorqueBuildsToTenTimesTheStepTorqueAgainstAWall) {
    struct Case {
        float carPower, firstRatio, efficiency0;
    } cases[] = {{120, 9, 0.6f}, {120, 12, 0.6f}, {80, 9, 0.3f}};
    for (const Case& c : cases) {
        testing::TruckScene s;
        GameObject& wall = s.engine.world().createObject("Wall");
        wall.transform().setPosition({0, 2, 5});
        wall.addComponent<BoxCollider>().size = {8, 4, 1};
        s.vc->carSetting.carPower = c.carPower;
        s.vc->carSetting.gears[1] = c.firstRatio;
        s.vc->efficiencyTable[0] = c.efficiency0;
        s.steps(20);
        UIManager::gear = 1;
        s.vc->ShiftUp(UIManager::gear);
        UIManager::race = 1;
        s.steps(250);
        const float expected = 10.0f * c.firstRatio * c.carPower * c.efficiency0;
        ASSERT_LT(s.vc->motorRPM, s.vc->efficiencyTableStep) << "engine left the first bin";
        EXPECT_NEAR(s.vc->wheels[2].collider->motorTorque, expected, expected * 1e-3f)
            << c.carPower;
        EXPECT_NEAR(s.vc->wheels[3].collider->motorTorque, expected, expected * 1e-3f)
            << c.carPower;
        EXPECT_EQ(s.vc->wheels[0].collider->motorTorque, 0.0f);  // rear-wheel drive
        EXPECT_LT(s.truck->transform().position().z, 1.5f);      // the wall held it
    }
}

// In the air nothing holds the driven wheels: once one spins faster than wantedRPM its torque
// is cut to 0, and with no ground to slow it, it stays cut.
TEST(VehicleControl, AWheelFasterThanWantedRPMGetsNoTorque) {
    testing::TruckScene s("prefabs/TruckLoader", {0, 40, 0});
    UIManager::gear = 1;
    s.vc->ShiftUp(UIManager::gear);
    UIManager::race = 1;
    s.steps(60);
    for (int i : {2, 3}) {
        const WheelCollider& w = *s.vc->wheels[static_cast<std::size_t>(i)].collider;
        EXPECT_GT(w.rpm(), s.vc->wantedRPM);
        EXPECT_LT(w.rpm(), s.vc->wantedRPM + 100.0f);  // at most one step's spin-up past it
        EXPECT_EQ(w.motorTorque, 0.0f);
    }
}

// Braking in first or reverse with the accelerator held: each driven wheel gives the engine
// accel × idleRPM, and the centre of mass runs a triangle wave between −1 and 1 whose period
// is 0.4 / |accel| s, sampled once per physics step.
TEST(VehicleControl, RevvingAgainstTheBrakeRocksTheBody) {
    struct Case {
        const char* what;
        int gear;
        float race;  // HUD accelerator (simple mode); 0: touch mode with touchAccel
        float touchAccel;
        float accel;  // what the step drives with
    } cases[] = {{"first gear", 1, 1.0f, 0.0f, 1.0f},
                 {"reverse", 0, -1.0f, 0.0f, 1.0f},  // the HUD's −1 is flipped at standstill
                 {"touch, half throttle", 1, 0.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        testing::TruckScene s;
        s.steps(20);
        UIManager::gear = c.gear;
        if (c.gear == 0) {
            s.vc->ShiftDown(UIManager::gear);
        } else {
            s.vc->ShiftUp(UIManager::gear);
        }
        ASSERT_EQ(s.vc->currentGear, c.gear) << c.what;
        if (c.race != 0.0f) {
            UIManager::race = c.race;
            UIManager::brake = true;
        } else {
            s.vc->controMode = ControlMode::touch;
            s.vc->CarAccelForward(c.touchAccel);
            s.vc->CarHandBrake(true);
        }
        s.steps(300);
        const float ratio = std::fabs(s.vc->carSetting.gears[static_cast<std::size_t>(c.gear)]);
        EXPECT_NEAR(s.vc->motorRPM, c.accel * s.vc->carSetting.idleRPM * ratio, 1.0f) << c.what;
        EXPECT_LT(s.vc->speed, 1.0f) << c.what;  // the brake holds

        const int period = static_cast<int>(std::lround(0.4f / c.accel / 0.02f));  // in steps
        std::vector<float> z;
        for (int i = 0; i < 3 * period; ++i) {
            s.steps(1);
            z.push_back(s.vc->carSetting.shiftCentre.z);
        }
        const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
        EXPECT_GE(*lo, -1.0f - 1e-4f) << c.what;
        EXPECT_LT(*lo, -0.9f) << c.what;
        EXPECT_LE(*hi, 1.0f + 1e-4f) << c.what;
        EXPECT_GT(*hi, 0.9f) << c.what;
        const float slope = 10.0f * c.accel * 0.02f;  // change per step between the turns
        for (std::size_t i = 1; i < z.size(); ++i) {
            EXPECT_LE(std::fabs(z[i] - z[i - 1]), slope + 1e-3f) << c.what << " step " << i;
        }
        for (std::size_t i = static_cast<std::size_t>(period); i < z.size(); ++i) {
            EXPECT_NEAR(z[i], z[i - static_cast<std::size_t>(period)], 2e-3f) << c.what;
        }
    }
}

struct BoostScene : testing::TruckScene {
    Rigidbody* rb = truck->getComponent<Rigidbody>();
    AudioSource* nitro = vc->carSounds.nitro.get();
    ParticleEmitter* flame = vc->carParticles.shiftParticle1.get();
    explicit BoostScene(int gear = 2) {
        steps(20);
        UIManager::gear = gear;
        vc->ShiftUp(UIManager::gear);
        UIManager::race = 1;
    }
    // Steps while the truck is carried along at `v` m/s, straight ahead.
    void cruise(int n, float v) {
        for (int i = 0; i < n; ++i) {
            rb->setVelocity(truck->transform().forward() * v);
            steps(1);
        }
    }
};

// The boost: held shift key in gear 2 or up above speed 50, wheels straight. The reserve
// drains 10 per second at each of the four wheel evaluations, the torque factor is shiftPower
// with the nitro sound and flames on; empty, it disarms and refills at 5 per second per
// evaluation, re-arming above 20.
TEST(VehicleControl, TheBoostDrainsItsReserveDisarmsAndRefills) {
    BoostScene s;
    ASSERT_NE(s.nitro, nullptr);
    ASSERT_NE(s.flame, nullptr);
    s.cruise(2, 20.0f);  // speed 54
    EXPECT_TRUE(s.vc->shifmotor);
    EXPECT_FLOAT_EQ(s.vc->powerShift, 100.0f);
    s.engine.input().pressKey(Key::LeftShift);
    s.cruise(50, 20.0f);  // 1 s
    EXPECT_NEAR(s.vc->powerShift, 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.shiftPower);
    EXPECT_TRUE(s.nitro->isPlaying());
    EXPECT_GT(s.nitro->volume, 0.9f);
    EXPECT_GT(s.flame->emissionRate, 45.0f);
    int steps = 50;
    while (s.vc->powerShift > 1e-3f && steps < 200) {
        s.cruise(1, 20.0f);
        ++steps;
    }
    EXPECT_NEAR(steps, 125, 1);  // empty after 2.5 s
    s.cruise(1, 20.0f);
    EXPECT_FALSE(s.vc->shifmotor);
    EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.carPower);
    // Still holding the key: it refills at 20 per second and re-arms above 20, after 1 s; the
    // flames and the nitro sound die away meanwhile.
    steps = 0;
    while (!s.vc->shifmotor && steps < 200) {
        s.cruise(1, 20.0f);
        ++steps;
        if (!s.vc->shifmotor) {
            EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.carPower);
        }
        if (steps == 40) {
            EXPECT_LT(s.flame->emissionRate, 1.0f);
            EXPECT_FLOAT_EQ(s.nitro->volume, 0.0f);
            EXPECT_FALSE(s.nitro->isPlaying());
        }
    }
    EXPECT_NEAR(steps, 50, 1);
    s.cruise(2, 20.0f);
    EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.shiftPower);
    // Letting go: the sound fades out at 2 per second per evaluation and stops.
    s.engine.input().releaseKey(Key::LeftShift);
    s.cruise(10, 20.0f);
    EXPECT_FLOAT_EQ(s.nitro->volume, 0.0f);
    EXPECT_FALSE(s.nitro->isPlaying());
    EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.carPower);
}

TEST(VehicleControl, NoBoostOutsideItsConditions) {
    struct Case {
        const char* what;
        int gear;
        float v, steerAxis;
    } cases[] = {{"first gear", 1, 20.0f, 0.0f}, {"speed 50 or below", 2, 18.0f, 0.0f}};
    // Steering of 0.2 or more also stops it (drivetrain_test); the shaped input stays below
    // that at boost speeds.
    for (const Case& c : cases) {
        BoostScene s(c.gear);
        ASSERT_EQ(s.vc->currentGear, c.gear) << c.what;
        s.engine.input().setHorizontal(c.steerAxis);
        s.engine.input().pressKey(Key::LeftShift);
        s.cruise(50, c.v);
        EXPECT_FLOAT_EQ(s.vc->powerShift, 100.0f) << c.what;
        EXPECT_FLOAT_EQ(s.vc->curTorque, s.vc->carSetting.carPower) << c.what;
        EXPECT_FALSE(s.nitro->isPlaying()) << c.what;
    }
}

}  // namespace
}  // namespace dd
