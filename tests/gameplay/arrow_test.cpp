// The navigation arrow and the view-dependent cockpit objects.
#include "gameplay_scene.h"

using namespace dd::gameplay;

namespace gameplay_test {
namespace {

// Arrow tests built on the gameplay scene. Each one loads a level, calls addArrow, runs a few
// frames so the component picks up the camera's Switch value and the current task, and then reads
// positions and active flags. The two anchors stand at different places, so the arrow's own
// position tells which of them it was given.
class ArrowTest : public GameplayScene {
  protected:
    // An active arrow with its anchors and view objects, built beside the fixture scene.
    Arrow& addArrow() {
        dd::World& world = engine().world();
        dd::GameObject& dash = world.createObject("DashAnchor");
        dash.transform().setPosition({1, 2, 3});
        dd::GameObject& outside = world.createObject("OutsideAnchor");
        outside.transform().setPosition({0, 5, -4});
        // These members are overwritten on each call, so they refer to the objects of the newest
        // arrow. A test that loads the scene again must call addArrow again before it reads them.
        leftCam = &world.createObject("LeftCam");
        signalLight = &world.createObject("SignalLight");
        dd::GameObject& o = world.createObject("Arrow");
        Arrow& arrow = o.addComponent<Arrow>();
        arrow.arrowDashBoardViewPosition = &dash;
        arrow.arrowOriginalposition = &outside;
        arrow.leftCamOffAtDashboardView = leftCam;
        arrow.SignalLightShowAtDashboardView = signalLight;
        return arrow;
    }
    dd::GameObject* leftCam = nullptr;
    dd::GameObject* signalLight = nullptr;
};

TEST_F(ArrowTest, CareerViewsPlaceTheArrowAndSwitchTheCockpitObjects) {
    struct Case {
        int view;
        glm::vec3 at;
        bool leftCamOn, signalOn, mirrorOn, reverseOn;
    };
    // Only view 1 uses the dashboard anchor at {1, 2, 3}; the others expect the outside anchor at
    // {0, 5, -4}. Views 2 and 3 differ from view 0 only in the reverse object, which they switch
    // off.
    const Case cases[] = {{0, {0, 5, -4}, true, false, false, true},
                          {1, {1, 2, 3}, false, true, true, false},
                          {2, {0, 5, -4}, true, false, false, false},
                          {3, {0, 5, -4}, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view));
        career(3);  // the truck loader, vehicle 1
        Arrow& arrow = addArrow();
        frames(2);
        // Both objects are switched on before the view changes, so one found off afterwards was
        // turned off by the view and did not merely start that way.
        at("/Mirrors/Mirror1")->setActive(true);
        at("/Mirrors/Reverse1")->setActive(true);
        cameras[0]->Switch = c.view;
        frames(1);
        const glm::vec3 p = arrow.transform().position();
        EXPECT_NEAR(glm::distance(p, c.at), 0.0f, 1e-4f);
        EXPECT_EQ(leftCam->activeSelf(), c.leftCamOn);
        EXPECT_EQ(signalLight->activeSelf(), c.signalOn);
        EXPECT_EQ(active("/Mirrors/Mirror1"), c.mirrorOn);
        EXPECT_EQ(active("/Mirrors/Reverse1"), c.reverseOn);
        EXPECT_EQ(arrow.objectToLookAt.get(), at("/Levels/Level3/Task1"));
        // Views 2 and 3 run after view 1, so this relies on logged() no longer seeing the line
        // from that earlier pass.
        EXPECT_EQ(logged("IN View 1  "), c.view == 1);
    }
}

TEST_F(ArrowTest, PointsAtTheNewTaskTheFrameAfterItStarts) {
    career(8);
    Arrow& arrow = addArrow();
    frames(2);
    at("/Levels/Level8/Task1")->setActive(false);
    frames(1);  // the controller activates task 2
    frames(1);
    EXPECT_EQ(arrow.objectToLookAt.get(), at("/Levels/Level8/Task2"));
    const glm::vec3 toTask = glm::normalize(at("/Levels/Level8/Task2")->transform().position() -
                                            arrow.transform().position());
    // With unit vectors, a dot product above 0.9 means within about 26 degrees, so this checks the
    // general direction and not an exact aim.
    EXPECT_GT(glm::dot(arrow.transform().forward(), toTask), 0.9f);
}

TEST_F(ArrowTest, FreeModeNeverMovesTheArrowButSwitchesTheViewObjects) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 2}});
    Arrow& arrow = addArrow();
    frames(2);
    at("/Mirrors/Reverse2")->setActive(true);
    // Arrays count from 0 and scene names from 1: car 2 has cameras[1] and "/Mirrors/Reverse2".
    cameras[1]->Switch = 1;
    frames(1);
    // The origin matches neither anchor, so a move to either of them would show here.
    EXPECT_EQ(arrow.transform().position(), glm::vec3(0.0f));
    EXPECT_FALSE(leftCam->activeSelf());
    EXPECT_TRUE(signalLight->activeSelf());
    EXPECT_FALSE(active("/Mirrors/Reverse2"));
}

}  // namespace
}  // namespace gameplay_test
