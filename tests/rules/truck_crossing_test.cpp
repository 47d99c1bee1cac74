// The rule zones met by a real truck: the truck loader prefab (body, cab and cargo colliders,
// all tagged "Player") driven through the HUD across arm zones, a stop line and into a wall.
// Each crossing must be heard once however many of the truck's colliders take part.
#include "../gameplay/gameplay_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic_lights.h"
#include "platform/ui/widgets.h"
#include "rules/violation_detector.h"

using namespace dd::rules;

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
    // The truck's solid footprint along z (its body, cab and cargo boxes).
    std::pair<float, float> truckSpanZ() const {
        float rear = 1e9f, front = -1e9f;
        for (const dd::BoxCollider* b : at(kVehicles[0])->getComponentsInChildren<dd::BoxCollider>()) {
            if (b->isTrigger)
                continue;
            for (float sz : {-0.5f, 0.5f}) {
                const float z =
                    b->transform().transformPoint(b->center + b->size * glm::vec3(0, 0, sz)).z;
                rear = std::min(rear, z);
                front = std::max(front, z);
            }
        }
        return {rear, front};
    }
    // A light of one phase group whose head switches `zone` on with its red: it starts
    // `into` seconds into its cycle of `green`, `amber`, then red for ten minutes.
    dd::TrafficLightHead& light(dd::GameObject& zone, float green, float amber, float into) {
        dd::GameObject& j = engine().world().createObject("Light");
        auto& c = j.addComponent<dd::TrafficLightController>();
        c.groups = 1;
        c.green = green;
        c.amber = amber;
        c.allRed = 600.0f;
        c.offset = into;
        auto lamp = [&](const char* name) {
            dd::GameObject& o = engine().world().createObject(name);
            o.transform().setParent(&j.transform());
            return o.ref();
        };
        auto& head = j.addComponent<dd::TrafficLightHead>();
        head.controller = &c;
        head.red = lamp("Red");
        head.yellow = lamp("Yellow");
        head.green = lamp("Green");
        head.redZones = {zone.ref()};
        head.apply();
        return head;
    }
    // The stop-line zone the truck meets 14 m on, 2 m deep, with its red-light rule.
    dd::GameObject& stopLine() {
        dd::GameObject& z = across("StopLine", "Untagged", 14.0f, true);
        z.addComponent<ViolationDetector>();
        return z;
    }
    bool redRun() {
        return count("SIGNLA VIOLATION OCCUR") > 0 || prefs().hasKey("GameOver") ||
               ViolationDetector::isViolationTrue;
    }
    // Frames until the truck's front reaches z; false if it never does.
    bool frontTo(float z, double limit = 20.0) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (scene() != "GamePlay" || truckSpanZ().second >= z)
                return true;
            frames(1);
        }
        return false;
    }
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
            EXPECT_EQ(results(), std::vector<std::string>{"Violation1"});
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

// The zone appears with the red: a truck already over it when the red begins came in on green
// or amber and is not punished, however long it stays; one that drives in on red is, once.
TEST_F(TruckCrossingTest, OverTheLineWhenTheRedBeginsIsNotARunButDrivingInOnRedIs) {
    constexpr float kZoneNear = 13.0f, kZoneFar = 15.0f;
    for (const bool freeMode : {false, true}) {
        SCOPED_TRACE(freeMode ? "free mode" : "career");
        // In on amber at speed: the light turns red with the truck astride the line.
        freeMode ? this->freeMode() : career3();
        dd::GameObject& zone = stopLine();
        driveOff();
        ASSERT_TRUE(frontTo(kZoneNear - 1.0f));
        dd::TrafficLightHead& amber = light(zone, 5.0f, 0.5f, 5.0f);
        while (amber.shown() != dd::traffic::Signal::Red)
            frames(1);
        frames(2);
        ASSERT_FALSE(redRun()) << "punished as the red began";
        const auto [rear, front] = truckSpanZ();
        ASSERT_GT(front, kZoneNear + 0.5f) << "the red begins with the truck over the zone";
        ASSERT_LT(rear, kZoneFar - 0.5f);
        ASSERT_TRUE(driveTo(40.0f));
        seconds(1.0);
        EXPECT_FALSE(redRun());
        EXPECT_EQ(scene(), "GamePlay");

        // Crept over the line on green and stopped in the zone; red comes, the truck stands,
        // then drives on out of it.
        freeMode ? this->freeMode() : career3();
        dd::GameObject& zone2 = stopLine();
        dd::GameObject* green = &light(zone2, 600.0f, 0.5f, 0.0f).gameObject();
        driveOff();
        ASSERT_TRUE(frontTo(kZoneNear + 1.5f));
        releaseRace();
        dd::Button* brake = at("/Canvas/Brake")->getComponent<dd::Button>();
        brake->press();
        seconds(4.0);
        ASSERT_LT(std::fabs(controls[0]->speed), 0.5f);
        ASSERT_GT(truckSpanZ().second, kZoneNear) << "standing over the line";
        engine().world().destroy(*green);
        light(zone2, 5.0f, 0.5f, 5.0f);
        seconds(4.0);  // standing in the zone through the red
        ASSERT_TRUE(active("/StopLine"));
        brake->release(true);
        at("/Canvas/Race")->getComponent<dd::Button>()->press();
        ASSERT_TRUE(driveTo(40.0f));
        seconds(1.0);
        EXPECT_FALSE(redRun());
        EXPECT_EQ(scene(), "GamePlay");

        // Driving in on red: one run of the light, with its line and its result.
        freeMode ? this->freeMode() : career3();
        dd::GameObject& zone3 = stopLine();
        light(zone3, 5.0f, 0.5f, 5.5f);
        driveOff();
        ASSERT_TRUE(driveTo(40.0f));
        seconds(1.0);
        if (freeMode) {
            EXPECT_EQ(count("SIGNLA VIOLATION OCCUR"), 1);
            EXPECT_FALSE(prefs().hasKey("GameOver"));
        } else {
            EXPECT_EQ(count("SIGNLA VIOLATION OCCUR"), 0);
            EXPECT_EQ(results(), std::vector<std::string>{"TrafficSignalViolation"});
            EXPECT_EQ(scene(), "GameOver");
        }
    }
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
