// The chase camera: field of view with speed, view cycling by the camera button, the
// fixed views, and the chase pose behind the vehicle.
#include <gtest/gtest.h>

#include "gameplay/ui_manager.h"
#include "platform/base/math.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_components.h"
#include "tests/vehicle/camera_vehicle_fixture.h"
#include "vehicle/extra_tyre_rotation.h"
#include "vehicle/rotation_script.h"
#include "vehicle/vehicle_camera.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace {

using namespace dd;

class CameraTest : public ::testing::Test, public test::VehicleFixture {
  protected:
    void SetUp() override {
        camObject = &engine->world().createObject("Camera1");
        camObject->setTag("MainCamera");
        cam = &camObject->addComponent<Camera>();
        chase = &camObject->addComponent<VehicleCamera>();
        chase->target = vehicle->ref();
        for (const char* name : {"View2", "View3", "View1"}) {
            GameObject& v = engine->world().createObject(name);
            v.transform().setPosition({static_cast<float>(views.size()) + 10, 2, 0});
            v.transform().setEulerAngles({0, 90, 0});
            views.push_back(&v);
            chase->cameraSwitchView.push_back(v.ref());
        }
        UIManager::cameraPressed = false;
    }

    GameObject* camObject = nullptr;
    Camera* cam = nullptr;
    VehicleCamera* chase = nullptr;
    std::vector<GameObject*> views;
};

TEST_F(CameraTest, FieldOfViewWidensWithSpeedBetween60And90) {
    const std::pair<float, float> cases[] = {{0, 60}, {100, 70}, {300, 90}, {1000, 90}, {-50, 60}};
    for (auto [speed, fov] : cases) {
        set("speed", speed);
        frame();
        EXPECT_FLOAT_EQ(cam->fieldOfView, fov) << "speed " << speed;
    }
}

TEST_F(CameraTest, TheButtonsRequestCyclesThroughTheViewsBackToChase) {
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        UIManager::cameraPressed = true;
        frame();
        EXPECT_FALSE(UIManager::cameraPressed) << "the camera takes the request";
        seen.push_back(chase->Switch);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
    // The C key alone switches nothing: it works the HUD's camera button, whose request this
    // is (the gameplay scene's keys are tested with its HUD, tests/gameplay/first_minutes_test).
    engine->input().pressKey(Key::C);
    frame();
    EXPECT_EQ(chase->Switch, 0);
}

TEST_F(CameraTest, FixedViewJumpsThereAndTurnsTowardItsRotation) {
    UIManager::cameraPressed = true;
    frame();  // Switch 1: "View2"
    EXPECT_EQ(chase->Switch, 1);
    EXPECT_NEAR(glm::distance(camObject->transform().position(), views[0]->transform().position()),
                0.0f, 1e-4f);
    const float before =
        math::angleBetween(camObject->transform().rotation(), views[0]->transform().rotation());
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    const float after =
        math::angleBetween(camObject->transform().rotation(), views[0]->transform().rotation());
    EXPECT_LT(after, before * 0.1f) << "blends toward the view point's rotation";
}

TEST_F(CameraTest, PressAtTheLastViewAppliesTheChaseViewInTheSameFrame) {
    chase->Switch = 3;
    vehicle->transform().setPosition({5, 0, 5});
    UIManager::cameraPressed = true;
    frame();
    EXPECT_EQ(chase->Switch, 0);
    // Chase pose: pitch Angle, heading 0 (vehicle facing +z), distance 5 behind, height 1 up.
    const glm::vec3 expected =
        glm::vec3(5, 1, 5) + 5.0f * math::rotate(math::fromEuler({20, 0, 0}), {0, 0, -1});
    EXPECT_NEAR(glm::distance(camObject->transform().position(), expected), 0.0f, 1e-3f);
    EXPECT_NEAR(camObject->transform().eulerAngles().x, 20.0f, 1e-3f);
}

// A view number past the view points (a scene value, or the list shorter than the last
// switch left it): no view point to jump to, so the camera stays put; the next press wraps to
// the chase view.
TEST_F(CameraTest, AViewNumberPastTheViewPointsKeepsTheCameraWhereItIs) {
    camObject->transform().setPosition({1, 2, 3});
    chase->cameraSwitchView.resize(1);
    chase->Switch = 3;
    frame();
    EXPECT_EQ(chase->Switch, 3);
    EXPECT_NEAR(glm::distance(camObject->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-6f);
    UIManager::cameraPressed = true;
    frame();
    EXPECT_EQ(chase->Switch, 0);
}

TEST_F(CameraTest, ChaseHeadingFollowsTheVehicleSmoothly) {
    vehicle->transform().setEulerAngles({0, 90, 0});
    frame();
    const float first = camObject->transform().eulerAngles().y;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 45.0f) << "smoothed, not a jump";
    for (int i = 0; i < 180; ++i) {
        frame();
    }
    EXPECT_NEAR(camObject->transform().eulerAngles().y, 90.0f, 0.5f);
    const glm::vec3 behind = camObject->transform().position() - glm::vec3(0, 1, 0);
    EXPECT_LT(behind.x, -4.0f) << "behind a vehicle facing +x";
}

TEST_F(CameraTest, ExtraTyresCopyTheWheelSpinAndRotationScriptTurnsPerFrame) {
    GameObject& wheel = engine->world().createObject("Wheel");
    wheel.transform().setLocalEulerAngles({33, 10, 5});
    GameObject& extra = engine->world().createObject("Extra");
    extra.transform().setLocalEulerAngles({0, 45, 0});
    auto& tyres = vehicle->addComponent<ExtraTyreRotation>();
    tyres.RotaingTyre = wheel.ref();
    tyres.extraTyre = {extra.ref()};
    GameObject& display = engine->world().createObject("Display");
    display.addComponent<RotationScript>();
    engine->setTimeScale(0.0);  // paused: the display still turns
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    const glm::vec3 e = extra.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 33.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(display.transform().localEulerAngles().y, 10.0f, 1e-3f);
}

// A wall on layer 3, 5 m ahead: the line of sight stops there for a mask with layer 3 and
// runs the full distance for a mask without it.
TEST_F(CameraTest, LineOfSightStopsAtTheFirstColliderOfTheMask) {
    GameObject& wall = engine->world().createObject("Wall");
    wall.setLayer(3);
    wall.transform().setPosition({0, 20, 5.5f});
    wall.addComponent<BoxCollider>().size = {10, 10, 1};
    engine->frame(1.0 / 60.0);
    engine->frame(1.0 / 60.0);
    chase->distance = 12;
    chase->lineOfSightMask = 1 << 3;
    EXPECT_NEAR(chase->AdjustLineOfSight({0, 20, 0}, {0, 0, 1}), 5.0f, 1e-3f);
    chase->lineOfSightMask = 1 << 4;
    EXPECT_FLOAT_EQ(chase->AdjustLineOfSight({0, 20, 0}, {0, 0, 1}), 12.0f);
    chase->lineOfSightMask = 0;
    EXPECT_FLOAT_EQ(chase->AdjustLineOfSight({0, 20, 0}, {0, 0, 1}), 12.0f);
}

}  // namespace
