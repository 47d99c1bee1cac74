// Each truck prefab with its camera prefab, as the gameplay scenes instance them: the chase
// view sits outside the truck and shows all of it and the road ahead; the dashboard view is
// inside the cab; the two other views are outside the truck. The staging scenes of the
// pictures load without an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/render_list.h"
#include "platform/render/scene_components.h"
#include "tests/support/test_support.h"
#include "tests/vehicle/vehicle_test_scene.h"
#include "vehicle/vehicle_camera.h"

using namespace dd::vehicle;

namespace dd {
namespace {

struct Box {
    glm::mat4 toWorld;
    glm::vec3 half;
    bool contains(glm::vec3 p) const {
        const glm::vec3 local(glm::inverse(toWorld) * glm::vec4(p, 1.0f));
        return glm::all(glm::lessThanEqual(glm::abs(local), half));
    }
};

std::vector<Box> collidersOf(const GameObject& truck) {
    std::vector<Box> out;
    for (BoxCollider* c : truck.getComponentsInChildren<BoxCollider>())
        out.push_back({c->transform().localToWorld(), c->size * 0.5f});
    return out;
}

// Where a world point lands on a 16:9 screen seen from the camera: x, y in -1 … 1 when in view.
glm::vec3 onScreen(const GameObject& camera, glm::vec3 p) {
    render::View v;
    v.position = camera.transform().position();
    v.rotation = camera.transform().rotation();
    v.fovDegrees = camera.getComponent<Camera>()->fieldOfView;
    v.nearPlane = camera.getComponent<Camera>()->nearClip;
    const glm::vec4 clip =
        render::projection(v, 16.0f / 9.0f) * render::viewMatrix(v) * glm::vec4(p, 1.0f);
    return clip.w > 0 ? glm::vec3(clip) / clip.w : glm::vec3(9.0f);
}

TEST(TruckRigs, ChaseViewShowsTheWholeTruckAndTheRoadAheadAndTheDashboardViewIsInTheCab) {
    for (const std::string truckName :
         {"TruckLoader", "CarTransporter", "FuelTruck", "DumperTruck"}) {
        testing::TruckScene s(("prefabs/" + truckName).c_str());
        GameObject* camera = s.engine.world().instantiate("prefabs/" + truckName + "Camera");
        ASSERT_NE(camera, nullptr) << truckName;
        EXPECT_TRUE(camera->compareTag("MainCamera"));
        auto* rig = camera->getComponent<VehicleCamera>();
        ASSERT_NE(rig, nullptr) << truckName;
        rig->target = s.truck;
        GameObject* views[3];
        for (int k = 0; k < 3; ++k) {
            Transform* v = s.truck->transform().find("View" + std::to_string(k + 1));
            ASSERT_NE(v, nullptr) << truckName << " View" << k + 1;
            ASSERT_EQ(v->parent(), &s.truck->transform()) << "a direct child of the truck";
            views[k] = &v->gameObject();
        }
        // As GamePlay wires them: View2 (dashboard), View3, View1.
        rig->cameraSwitchView = {views[1], views[2], views[0]};
        s.steps(60);  // the truck settles on its springs, the heading smoothing converges
        const std::vector<Box> boxes = collidersOf(*s.truck);
        ASSERT_GE(boxes.size(), 3u);

        const glm::vec3 eye = camera->transform().position();
        for (const Box& b : boxes) {
            EXPECT_FALSE(b.contains(eye)) << truckName << ": the chase camera sits in the truck";
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? b.half.x : -b.half.x,
                                       (c & 2) ? b.half.y : -b.half.y,
                                       (c & 4) ? b.half.z : -b.half.z);
                const glm::vec3 p = onScreen(*camera, glm::vec3(b.toWorld * glm::vec4(corner, 1)));
                EXPECT_LT(std::abs(p.x), 0.95f) << truckName << " corner " << c;
                EXPECT_LT(std::abs(p.y), 0.95f) << truckName << " corner " << c;
            }
        }
        // The road 40 m ahead of the truck shows above it.
        const glm::vec3 ahead = s.truck->transform().position() +
                                40.0f * s.truck->transform().forward() - glm::vec3(0, 1.2f, 0);
        const glm::vec3 road = onScreen(*camera, ahead);
        EXPECT_LT(std::abs(road.x), 0.5f) << truckName;
        EXPECT_GT(road.y, 0.0f) << truckName << ": above the middle of the screen";
        EXPECT_LT(road.y, 0.9f) << truckName;

        // Dashboard view: in the cab, behind the dashboard.
        rig->CameraSwitch();
        s.engine.frame(1.0 / 60.0);
        EXPECT_EQ(camera->transform().position(), views[1]->transform().position());
        const Box cab = {
            s.truck->transform().find("Cab")->localToWorld(),
            s.truck->transform().find("Cab")->gameObject().getComponent<BoxCollider>()->size *
                0.5f};
        EXPECT_TRUE(cab.contains(camera->transform().position())) << truckName;
        // The other two views look on from outside.
        for (GameObject* outside : {views[2], views[0]}) {
            for (const Box& b : boxes)
                EXPECT_FALSE(b.contains(outside->transform().position()))
                    << truckName << " " << outside->name();
        }
    }
}

TEST(TruckRigs, TheStagingScenesOfThePicturesLoadWithoutAnError) {
    const std::filesystem::path root = test::repoRoot() + "/tests/fixtures/trucks";
    int scenes = 0;
    for (const auto& dir : std::filesystem::directory_iterator(root)) {
        if (!dir.is_directory())
            continue;
        ++scenes;
        test::TempDir tmp;
        const std::string trace = (tmp.path() / "trace.jsonl").string();
        const auto run = test::runGame({"--headless", "--scenes", dir.path().string(), "--scene",
                                        "Demo", "--seconds", "1", "--trace", trace, "--prefs",
                                        (tmp.path() / "prefs.sqlite").string()});
        EXPECT_EQ(run.exitCode, 0) << dir.path() << run.output;
        for (const auto& e : test::readTrace(trace))
            EXPECT_FALSE(e["event"] == "log" && e["level"] == "error") << dir.path() << e.dump();
    }
    EXPECT_EQ(scenes, 7);
}

}  // namespace
}  // namespace dd
