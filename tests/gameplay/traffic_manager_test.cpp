// The traffic starter: which scripted vehicles it sets moving and when, and its wheels.
#include <gtest/gtest.h>
#include "platform/physics/collider.h"

#include <cmath>

#include "gameplay/traffic_manager.h"
#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/traffic/waypoint_follower.h"
#include "tests/support/test_support.h"

using namespace dd::gameplay;

namespace {

// Each test gets a fresh engine with the scripted scene's roots added to the world but no frame
// run yet, so a test can still change the scene before the components start. Vans are addressed by
// their child index under the group, the same index the expected start lists use.
class TrafficManagerTest : public ::testing::Test, public dd::test::EngineFixture {
  protected:
    void SetUp() override {
        dd::SceneLoader loader(engine().world(), engine().scenes());
        dd::SceneLoadResult r =
            loader.loadFile(dd::test::repoRoot() + "/tests/fixtures/traffic/ScriptedTraffic.json");
        ASSERT_TRUE(r.ok()) << r.error;
        for (dd::GameObject* root : r.roots)
            world().addToWorld(*root);
        group = world().findByPath("/ScriptedTraffic");
    }
    // Frames run at 60 to the second. Rounding, rather than cutting off, keeps a product such as
    // 3.9 * 60 from losing a frame when it lands just under 234.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
    // The index is looked up in the live child list, so it shifts when an earlier child leaves the
    // group.
    dd::GameObject& van(int i) { return group->transform().child(i)->gameObject(); }
    bool moving(int i) { return van(i).getComponent<dd::WaypointFollower>()->enabled(); }
    // Walks only the group's present children in ascending order, so the result can be compared
    // with a sorted list directly. A van counts as started once its follower is enabled, whether
    // or not it has moved yet.
    std::vector<int> started() {
        std::vector<int> out;
        for (int i = 0; i < group->transform().childCount(); ++i)
            if (moving(i))
                out.push_back(i);
        return out;
    }
    dd::GameObject* group = nullptr;
};

TEST_F(TrafficManagerTest, FourSecondsInTheOddChildrenAndEveryOneFromNineStart) {
    // 234 frames, then 12 more, put the two checks on either side of the 240 frames that make four
    // seconds.
    seconds(3.9);
    EXPECT_TRUE(started().empty());
    seconds(0.2);
    // Child 10 is the even one that shows the second rule at work, while 8, just below the limit,
    // stays out.
    EXPECT_EQ(started(), (std::vector<int>{1, 3, 5, 7, 9, 10, 11}));
    seconds(2.0);
    EXPECT_GT(van(1).transform().position().z, 8.0f) << "a started van drives its path";
    EXPECT_FLOAT_EQ(van(2).transform().position().z, 0.0f) << "child 2 is left as it was";
}

TEST_F(TrafficManagerTest, WithOneChildNothingStarts) {
    // Counting down keeps the lower indices valid while children are being detached. Only child 0
    // is left for started() to look at.
    for (int i = group->transform().childCount() - 1; i >= 1; --i)
        van(i).transform().setParent(nullptr);
    seconds(5.0);
    EXPECT_EQ(started(), std::vector<int>{});
}

TEST_F(TrafficManagerTest, APauseInTheFirstFourSecondsDelaysTheStartByItsLength) {
    // Game time reaches 3.9 s at the first check (2.0 + 1.9) although 6.9 s of frames have run,
    // and 4.1 s at the second. A start timed by frames or real time would already have fired at
    // the first check.
    seconds(2.0);
    engine().setTimeScale(0.0);
    seconds(3.0);
    engine().setTimeScale(1.0);
    seconds(1.9);
    EXPECT_TRUE(started().empty());
    seconds(0.2);
    EXPECT_EQ(started().size(), 7u);
}

TEST_F(TrafficManagerTest, DeactivatingTheGroupDropsThePendingStarts) {
    // The group is active for 1 s and then 4 s, five in all, so a start that had merely been
    // suspended would be due by the end.
    seconds(1.0);
    group->setActive(false);
    seconds(1.0);
    group->setActive(true);
    seconds(4.0);
    EXPECT_TRUE(started().empty()) << "its start ran once; the routines ended with the object";
}

TEST_F(TrafficManagerTest, WheelsTurnOnceASecondOfGameTimeEvenOnAStandingVan) {
    frames(1);  // start: the wheel list is taken
    auto* manager = group->getComponent<TrafficManager>();
    EXPECT_EQ(manager->wheels.size(), 48u);
    dd::Transform& wheel = van(0).transform().find("Wheel0")->gameObject().transform();
    const glm::quat before = wheel.localRotation();
    // Fifteen frames at one turn a second give 360 * 0.25 = 90 degrees. Staying under half a turn
    // matters, because the angle between two rotations does not grow past 180.
    seconds(0.25);
    EXPECT_NEAR(dd::math::angleBetween(before, wheel.localRotation()), 90.0f, 1.0f);
    // The angle alone would also accept a quarter turn about another axis. A rotation about X
    // leaves the X unit vector where it is, so this pins the axis down.
    const glm::vec3 axle = dd::math::rotate(wheel.localRotation(), {1, 0, 0});
    EXPECT_NEAR(axle.x, 1.0f, 1e-4f) << "about its own X axis";
    engine().setTimeScale(0.0);
    const glm::quat paused = wheel.localRotation();
    seconds(1.0);
    EXPECT_NEAR(dd::math::angleBetween(paused, wheel.localRotation()), 0.0f, 1e-3f);
    engine().setTimeScale(1.0);
    // A wheel that was inactive when the starter started is never spun.
    EXPECT_EQ(std::count_if(manager->wheels.begin(), manager->wheels.end(),
                            [&](const dd::ObjectRef& w) { return w.get() == &wheel.gameObject(); }),
              1);
}

TEST_F(TrafficManagerTest, WithoutWheelsTheFrameStepDoesNothing) {
    // The tags must go before the first frame, since the wheel list is taken at start.
    for (dd::GameObject* w : world().findAllWithTag("Wheel"))
        w->setTag("Untagged");
    frames(2);
    EXPECT_TRUE(group->getComponent<TrafficManager>()->wheels.empty());
}

// Followers on their own: speed, facing along the path and the three ends.
class WaypointFollowerTest : public ::testing::Test, public dd::test::EngineFixture {
  protected:
    // Builds an L-shaped path, 20 m along +z and then 20 m along +x, which takes 2 s a leg at 10
    // m/s. The bus is created at the origin, on the first waypoint. The world owns the objects,
    // and the path keeps the name "Path" so that a test can find and destroy it.
    dd::WaypointFollower& follower(dd::WaypointEnd end) {
        dd::GameObject& path = world().createObject("Path");
        auto& p = path.addComponent<dd::WaypointPath>();
        p.speed = 10.0f;
        p.end = end;
        const glm::vec3 pts[3] = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}};
        for (int i = 0; i < 3; ++i) {
            dd::GameObject& w = world().createObject("W" + std::to_string(i));
            w.transform().setParent(&path.transform(), false);
            w.transform().setLocalPosition(pts[i]);
        }
        dd::GameObject& bus = world().createObject("Bus");
        auto& f = bus.addComponent<dd::WaypointFollower>();
        f.path = &p;
        return f;
    }
};

TEST_F(WaypointFollowerTest, EndsLoopReturnOrStop) {
    struct Case {
        dd::WaypointEnd end;
        double seconds;
        glm::vec3 at;
    };
    // 40 m to the last waypoint at 10 m/s; then 2 s more.
    const Case cases[] = {
        {dd::WaypointEnd::Stop, 6.0, {20, 0, 20}},
        {dd::WaypointEnd::Return, 6.0, {0, 0, 20}},
        {dd::WaypointEnd::Loop, 6.0, {5.858f, 0, 5.858f}}};  // 20 m back toward W0
    // Six seconds cover 60 m. Return goes back along the path and is at the corner after 20 m,
    // while Loop cuts straight across to W0: 20 - 20 / sqrt(2) = 5.858 on both axes.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        dd::WaypointFollower& f = follower(c.end);
        // One frame is worth about 0.17 m at this speed, so the extra one stays within the 0.3 m
        // tolerance.
        frames(static_cast<int>(c.seconds * 60.0) + 1);
        const glm::vec3 p = f.transform().position();
        EXPECT_NEAR(p.x, c.at.x, 0.3f);
        EXPECT_NEAR(p.z, c.at.z, 0.3f);
        EXPECT_EQ(f.finished(), c.end == dd::WaypointEnd::Stop);
        // The next case builds its objects under the same names, so the old path has to be gone
        // before it is looked up by name again.
        world().destroy(f.gameObject());
        world().destroy(*world().find("Path"));
        frames(1);
    }
}

TEST_F(WaypointFollowerTest, FacesAlongThePathAndWaitsUntilEnabled) {
    dd::WaypointFollower& f = follower(dd::WaypointEnd::Loop);
    // Disabled before any frame has run; an enabled follower would be 10 m along after these 60
    // frames.
    f.setEnabled(false);
    frames(60);
    EXPECT_FLOAT_EQ(glm::length(f.transform().position()), 0.0f);
    f.setEnabled(true);
    // 25 m of travel is 5 m past the corner. The limit of 0.95 allows about 18 degrees off the +x
    // heading.
    frames(150);  // 2.5 s: on the second leg, heading +x
    EXPECT_GT(glm::dot(f.transform().forward(), glm::vec3(1, 0, 0)), 0.95f);
}

TEST_F(WaypointFollowerTest, StopsShortOfAVehicleInItsLaneAndGoesOnWhenItLeaves) {
    // 60 m straight at 10 m/s; a truck stands at 40 m, a car in the next lane at 20 m.
    dd::GameObject& path = world().createObject("Road");
    auto& p = path.addComponent<dd::WaypointPath>();
    p.speed = 10.0f;
    p.end = dd::WaypointEnd::Stop;
    for (float z : {0.0f, 60.0f}) {
        dd::GameObject& w = world().createObject("W");
        w.transform().setParent(&path.transform(), false);
        w.transform().setLocalPosition({0, 0, z});
    }
    // Each as long as a bus (10 m) and as wide (2.5 m), by its solid box.
    auto vehicle = [&](const char* name, const char* tag, glm::vec3 at, glm::vec3 size) -> auto& {
        dd::GameObject& o = world().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<dd::BoxCollider>().size = size;
        return o;
    };
    dd::GameObject& bus = vehicle("Bus", "Untagged", {0, 0, 0}, {2.5f, 3.0f, 10.0f});
    auto& f = bus.addComponent<dd::WaypointFollower>();
    f.path = &p;
    dd::GameObject& truck = vehicle("Truck", "Player", {0, 0, 40}, {2.5f, 3.0f, 10.0f});
    // With half widths of 1.25 and 0.9 m and 3.5 m between centres, 1.35 m stays free beside the
    // bus. Getting past z = 20 shows that a vehicle in the next lane does not hold it up.
    vehicle("Parked", "TrafficCar", {3.5f, 0, 20}, {1.8f, 1.5f, 4.2f});
    // At full speed the 60 m would take six seconds, so a bus standing still short of the end
    // after eight was held by the truck.
    frames(8 * 60);
    EXPECT_EQ(f.currentSpeed(), 0.0f);
    // Its front 4 m of clearance short of the truck's back: half of each one's length and that.
    EXPECT_NEAR(bus.transform().position().z, 40.0f - 10.0f - f.keepClear, 1.0f);
    truck.transform().setPosition({30, 0, 40});  // drives away
    frames(10 * 60);
    EXPECT_TRUE(f.finished()) << "on again to the end of its path";
}

}  // namespace
