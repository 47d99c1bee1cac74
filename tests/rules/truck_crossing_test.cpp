// The rule zones met by a real truck: the truck loader prefab (body, cab and cargo colliders,
// all tagged "Player") driven through the HUD across arm zones, a stop line and into a wall.
// Each crossing must be heard once however many of the truck's colliders take part.
#include "../gameplay/gameplay_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/widgets.h"
#include "rules/violation_detector.h"

namespace gameplay_test {
namespace {

class TruckCrossingTest : public GameplayScene {
  protected:
    // The drive fixture with real trucks; career level 3 and free mode both drive vehicle 1,
    // the truck loader, from (-30, 1.2, 0) along +z.
    void career3() { load({{"FreeMode", 0}, {"LevelID", 3}}, "GamePlay", "drive"); }
    void freeMode() { load({{"FreeMode", 1}, {"FreeModeCarID", 1}}, "GamePlay", "drive"); }

    // A box across the truck's lane at distance z ahead of its start.
    dd::GameObject& across(const std::string& name, const std::string& tag, float z, bool trigger,
                           dd::GameObject* parent = nullptr) {
        dd::GameObject& o = engine().world().createObject(name);
        o.setTag(tag);
        if (parent)
            o.transform().setParent(&parent->transform());
        o.transform().setPosition({-30.0f, 1.5f, z});
        auto& box = o.addComponent<dd::BoxCollider>();
        box.size = {8.0f, 3.0f, trigger ? 2.0f : 1.0f};
        box.isTrigger = trigger;
        return o;
    }
    // Clutch, gear 1 and the accelerator held, as the driver does it.
    void driveOff() {
        frames(2);
        click("/Canvas/Clutch");
        click("/Canvas/GearButtons/1");
        dd::Button* race = at("/Canvas/Race")->getComponent<dd::Button>();
        race->press();
    }
    void releaseRace() { at("/Canvas/Race")->getComponent<dd::Button>()->release(true); }
    float truckZ() const { return at(kVehicles[0])->transform().position().z; }
    // Frames until the truck's origin passes z (or the scene changes); false if it never does.
    bool driveTo(float z, double limit = 20.0) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (scene() != "GamePlay" || truckZ() >= z)
                return true;
            frames(1);
        }
        return false;
    }
};

TEST_F(TruckCrossingTest, RightTurnFromArmOneToArmThreeIsJudgedOncePerArm) {
    for (const bool indicator : {false, true}) {
        SCOPED_TRACE(indicator ? "right indicator on" : "indicator off");
        career3();
        dd::GameObject& junction = engine().world().createObject("Junction");
        across("Arm1", "1", 14.0f, true, &junction);
        across("Arm3", "3", 30.0f, true, &junction);
        driveOff();
        if (indicator)
            click("/Canvas/IndicatorR");
        ASSERT_TRUE(driveTo(38.0f));
        frames(1);
        if (indicator) {
            EXPECT_EQ(scene(), "GamePlay");
            EXPECT_FALSE(prefs().hasKey("GameOver"));
        } else {
            EXPECT_EQ(count("Violation happenedNew"), 1);
            EXPECT_EQ(prefs().getString("GameOver"), "Violation1");
            EXPECT_EQ(scene(), "GameOver");
        }
    }
}

TEST_F(TruckCrossingTest, OneRedLightRunIsOneViolationWithOneWarningOfTwoSeconds) {
    freeMode();
    dd::GameObject& stopLine = across("StopLine", "Untagged", 14.0f, true);
    stopLine.addComponent<ViolationDetector>();
    driveOff();
    int warned = -1, hidden = -1;
    for (int i = 0; i < 20 * 60 && hidden < 0; ++i) {
        frames(1);
        if (warned < 0 && active("/Canvas/TrafficSignalViolation"))
            warned = i;
        if (warned >= 0 && !active("/Canvas/TrafficSignalViolation"))
            hidden = i;
    }
    ASSERT_GE(warned, 0);
    EXPECT_NEAR((hidden - warned) / 60.0, 2.0, 0.05) << "the warning shows for 2 s";
    EXPECT_GT(truckZ() - 3.5f, 15.0f) << "the whole truck has crossed the zone";
    EXPECT_EQ(count("SIGNLA VIOLATION OCCUR"), 1);
    EXPECT_EQ(count("signal violation warning hidden"), 1);
    EXPECT_FALSE(active("/Canvas/TrafficSignalViolation"));
}

TEST_F(TruckCrossingTest, DrivingThroughTheHandOverTriggerHandsOverOnce) {
    load({{"FreeMode", 0}, {"LevelID", 8}}, "GamePlay", "drive");  // truck loader first
    across("HandOver", "shiftControl", 12.0f, true);
    driveOff();
    ASSERT_TRUE(driveTo(20.0f));
    seconds(4.0);
    EXPECT_EQ(count("collider name shiftControl"), 1);
    EXPECT_EQ(count("CheckPoint"), 1);
    expectInPlay(1);  // the car transporter
}

TEST_F(TruckCrossingTest, RestingAgainstAWallAfterAHitCostsOneLife) {
    career3();
    across("Wall", "Untagged", 18.0f, false);
    driveOff();
    seconds(14.0);  // into the wall (at 6.5 s), then pushing against it
    ASSERT_EQ(scene(), "GamePlay") << "every life lost";
    ASSERT_GT(truckZ(), 13.9f);
    releaseRace();
    seconds(8.0);  // standing against it, accelerator released
    ASSERT_EQ(scene(), "GamePlay") << "every life lost";
    EXPECT_EQ(gamePlay().lifeCounter, 2) << "one of three lives lost";
}

}  // namespace
}  // namespace gameplay_test
