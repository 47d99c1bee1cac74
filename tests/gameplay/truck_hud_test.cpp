// The HUD driving a real truck (the drive fixture's truck loader prefab in free mode): the
// gearbox clicks once per gear chosen, and the speed label and gauge read km/h.
#include <cmath>

#include "gameplay/speed_text.h"
#include "gameplay_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/widgets.h"
#include "vehicle/vehicle_gui.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace gameplay_test {
namespace {

class TruckHudTest : public GameplayScene {
  protected:
    void SetUp() override {
        GameplayScene::SetUp();
        load({{"FreeMode", 1}, {"FreeModeCarID", 1}}, "GamePlay", "drive");
        frames(2);
    }
    dd::GameObject& truck() { return *at(kVehicles[0]); }
    void chooseGear(int g) {
        click("/Canvas/Clutch");
        click("/Canvas/GearButtons/" + std::to_string(g));
    }
};

TEST_F(TruckHudTest, GearboxClicksOncePerGearChosen) {
    dd::AudioSource& gearSound =
        *at(std::string(kVehicles[0]) + "/SwitchGear")->getComponent<dd::AudioSource>();
    int clicks = 0;
    bool sounding = false;
    double lastTime = 0.0;
    auto listen = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            frames(1);
            const double t = gearSound.source().time();
            if (gearSound.isPlaying() && (!sounding || t < lastTime))
                ++clicks;  // a new start, or a start over
            sounding = gearSound.isPlaying();
            lastTime = t;
        }
    };
    chooseGear(1);
    at("/Canvas/Race")->getComponent<dd::Button>()->press();
    listen(3.0);
    for (int g = 2; g <= 6; ++g) {
        chooseGear(g);
        listen(3.0);  // driving on in the gear: the engine turns slowly, nothing asks to shift
        EXPECT_EQ(controls[0]->currentGear, g);
    }
    EXPECT_EQ(clicks, 6);
}

TEST_F(TruckHudTest, SpeedLabelAndGaugeReadKilometresPerHour) {
    dd::GameObject& gauge = engine().world().createObject("GaugeSpeed");
    auto& gaugeText = gauge.addComponent<dd::Text>();
    truck().addComponent<VehicleGUI>().speedText = &gaugeText;
    chooseGear(1);
    at("/Canvas/Race")->getComponent<dd::Button>()->press();
    seconds(8.0);
    // The step's speed is measured before its physics step: take the body's speed then.
    engine().setTimeScale(0.0);
    const float kmh = 3.6f * glm::length(truck().getComponent<dd::Rigidbody>()->velocity());
    frames(1);
    ASSERT_GT(kmh, 20.0f);
    EXPECT_NEAR(controls[0]->speed, kmh / 3.6f * 2.7f, 0.3f) << "the controller's own scale";
    const float shown = std::stof(text("/Canvas/Speed"));
    EXPECT_NEAR(shown, kmh, 1.0f);
    EXPECT_EQ(text("/Canvas/Speed"), speedText(shown));
    EXPECT_NEAR(std::stof(gaugeText.text), kmh, 1.0f);
}

}  // namespace
}  // namespace gameplay_test
