// The gauges: gear read-out, speed text, needle angle and the boost bar.
#include <gtest/gtest.h>

#include "core/driver_input.h"
#include "platform/base/math.h"
#include "platform/ui/widgets.h"
#include "tests/vehicle/camera_vehicle_fixture.h"
#include "vehicle/vehicle_gui.h"

using namespace dd::core;
using namespace dd::vehicle;

namespace {

using namespace dd;

// Each test gets a fresh engine and truck, with a VehicleGUI on the same object as the controller.
// Tests write controller fields by name, let the gauges update through a frame or a direct show()
// call, then read the widgets back.
class GaugeTest : public ::testing::Test, public test::VehicleFixture {
  protected:
    void SetUp() override {
        gui = &vehicle->addComponent<VehicleGUI>();
        // createObject returns a reference to an object in the engine's world, so the raw pointers
        // kept from here are good only while the fixture's engine lives.
        auto add = [&](const char* name) { return &engine->world().createObject(name); };
        needle = &add("Needle")->addComponent<Image>();
        bar = &add("Bar")->addComponent<Image>();
        speedText = &add("Speed")->addComponent<Text>();
        gearText = &add("Gear")->addComponent<Text>();
        gui->tachometerNeedle = needle;
        gui->barShiftGUI = bar;
        gui->speedText = speedText;
        gui->GearText = gearText;
    }
    VehicleGUI* gui = nullptr;
    Image *needle = nullptr, *bar = nullptr;
    Text *speedText = nullptr, *gearText = nullptr;
};

// The colour depends on speed as well as gear: second is white at 0.5 and green at 12, reverse
// white at 0 and red at 5. Sixth at exactly 1.0 still counts as standing.
TEST_F(GaugeTest, GearReadoutByGearAndSpeedAndTheChosenGearStanding) {
    struct Case {
        int gear;
        float speed;
        int chosen;  // on the HUD
        const char* text;
        Color color;
    };
    const Case cases[] = {{2, 0.5f, 2, "2", {1, 1, 1, 1}},
                          {1, 0, 1, "1", {1, 1, 1, 1}},  // waiting in first: not "N"
                          {2, 12, 2, "2", {0, 1, 0, 1}},
                          {0, 5, 0, "R", {1, 0, 0, 1}},
                          {0, 0, 0, "R", {1, 1, 1, 1}},
                          {1, 0, -1, "N", {1, 1, 1, 1}},
                          {6, 1.0f, 6, "6", {1, 1, 1, 1}}};
    for (const auto& c : cases) {
        set("currentGear", c.gear);
        set("speed", c.speed);
        DriverInput hud;  // what the HUD's gear buttons left
        hud.gear = c.chosen;
        // Calling show() directly lets each case supply its own chosen gear: with the controller
        // in gear 1 at rest, a choice of 1 reads "1" and a choice of -1 reads "N".
        gui->show(hud);
        EXPECT_EQ(gearText->text, c.text) << c.gear << " at " << c.speed;
        EXPECT_EQ(gearText->color, c.color) << c.gear << " at " << c.speed;
        // gearst holds the controller's gear even when the text shows the chosen one, so the "N"
        // case still expects 1 here.
        EXPECT_EQ(gui->gearst, c.gear);
    }
    set("speed", 35.9);  // 13.3 m/s: 47.87 km/h
    frame();
    EXPECT_EQ(speedText->text, "47") << "km/h, truncated";
}

// Between the stops the angle is rpm / 20 - 175: 3000 gives -25 and 5200 gives 85. It stays at
// -150 up to 500 rpm and at 90 from 5300 up.
TEST_F(GaugeTest, NeedleAngleFollowsRpmAndBoostBarItsReserve) {
    // Below its idle speed (500 rpm) the running engine reads idle.
    const std::pair<float, float> cases[] = {{3000, -25}, {0, -150}, {400, -150}, {5200, 85}, {99999, 90}};
    for (auto [rpm, angle] : cases) {
        set("motorRPM", rpm);
        frame();
        EXPECT_FLOAT_EQ(gui->thisAngle, angle) << rpm;
        // The needle turns by the negated angle about z, so a thisAngle of -25 is a rotation of
        // +25.
        const glm::quat expected = math::fromEuler({0, 0, -angle});
        EXPECT_LT(math::angleBetween(needle->transform().rotation(), expected), 0.01f) << rpm;
    }
    EXPECT_NEAR(math::toEuler(math::fromEuler({0, 0, 25})).z, 25.0f, 1e-3f);
    // A reserve of 100 is the bar's full width; only x scales, so 50 halves the width and leaves
    // the height alone.
    for (float power : {100.0f, 50.0f}) {
        set("powerShift", power);
        frame();
        EXPECT_FLOAT_EQ(bar->transform().localScale().x, power / 100.0f);
        EXPECT_FLOAT_EQ(bar->transform().localScale().y, 1.0f);
    }
}

TEST_F(GaugeTest, SpeedometerNeedlePointsAtTheKilometresPerHourOnItsDial) {
    Image* dial = &engine->world().createObject("SpeedNeedle").addComponent<Image>();
    // SetUp leaves this needle unset, so the other tests run the gauges without one.
    gui->speedometerNeedle = dial;
    // speed is 2.7 x m/s; the dial reads 3.6 x m/s, 0 at 225 degrees to 60 at -45.
    const std::pair<float, float> cases[] = {
        {0, 225}, {27, 63}, {40.5f, -18}, {100, -45}, {-3, 225}};
    for (auto [speed, angle] : cases) {
        set("speed", speed);
        frame();
        const glm::quat expected = math::fromEuler({0, 0, angle});
        // Comparing rotations rather than Euler angles makes 225 and -135 degrees count as the
        // same needle position.
        EXPECT_LT(math::angleBetween(dial->transform().rotation(), expected), 0.01f) << speed;
    }
}

}  // namespace
