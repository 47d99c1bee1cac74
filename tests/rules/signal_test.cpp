// Signal zones and red-light runs.
#include "../gameplay/gameplay_scene.h"
#include "platform/base/math.h"
#include "rules/signal_detector.h"

using namespace dd::rules;

namespace gameplay_test {
namespace {

// A stop line with a violation detector and a player collider at a chosen heading are set up in a
// loaded level, and the tests hand the collider to the detector directly. The outcome shows in
// three places: the static isViolationTrue flag, the "GameOver" preference and the scene or
// canvas. Career and free mode react differently, so the level is loaded first, then build() is
// called and frames run so that the detector has started before any event reaches it.
class SignalTest : public GameplayScene {
  protected:
    // A stop-line zone facing +z and the player's vehicle heading `yaw` degrees from it.
    void build(float yaw) {
        dd::GameObject& stopLine = engine().world().createObject("StopLine");
        detector = &stopLine.addComponent<ViolationDetector>();
        player = &zone("PlayerBody", "Player");
        player->gameObject().transform().setRotation(dd::math::fromEuler({0.0f, yaw, 0.0f}));
    }
    ViolationDetector* detector = nullptr;
    dd::Collider* player = nullptr;
};

TEST_F(SignalTest, CareerRedLightRunWithoutAVideoEndsTheLevelAtOnce) {
    career(3);
    build(30.0f);
    // The flag is static and outlives a level, so it is set before the first frame to prove that
    // the detector's start clears it.
    ViolationDetector::isViolationTrue = true;  // left over from an earlier level
    frames(2);  // a physics step after the zone appeared
    EXPECT_FALSE(ViolationDetector::isViolationTrue);  // cleared when the detector starts
    detector->onTriggerEnter(*player);
    EXPECT_TRUE(ViolationDetector::isViolationTrue);
    // A heading 30 degrees off the zone's still counts as driving through it. The result is stored
    // at once, and the scene follows on the next frame.
    EXPECT_EQ(prefs().getString("GameOver"), "TrafficSignalViolation");
    frames(1);
    EXPECT_EQ(scene(), "GameOver");
}

TEST_F(SignalTest, CareerRedLightRunWithAVideoLoadedOffersTheSecondChance) {
    career(3);
    build(0.0f);
    frames(2);  // a physics step after the zone appeared
    // The HUD must know of a loaded video before the run happens; that is what turns an immediate
    // end into an offer.
    hud().OnRewardedVideoLoad();
    detector->onTriggerEnter(*player);
    EXPECT_FALSE(prefs().hasKey("GameOver"));
    frames(1);
    EXPECT_TRUE(active("/Canvas/RewardedVideoDialog"));
    EXPECT_EQ(engine().clock().timeScale, 0.0);
    // Frames keep running with the time scale at 0, and the level must still wait for the player's
    // answer.
    frames(10);
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(SignalTest, HeadingAtRightAnglesOrAgainstTheZoneIsNotPunished) {
    // Both right angles are tried, so the sign of the angle cannot matter, and 180 is the oncoming
    // direction. Each round reloads the level and builds a new detector and player.
    for (float yaw : {90.0f, 180.0f, -90.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        career(3);
        build(yaw);
        frames(2);  // a physics step after the zone appeared
        detector->onTriggerEnter(*player);
        EXPECT_FALSE(ViolationDetector::isViolationTrue);
        EXPECT_FALSE(prefs().hasKey("GameOver"));
    }
}

TEST_F(SignalTest, FreeModeRedLightShowsTheWarningForTwoSecondsFromTheFirstRun) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    build(0.0f);
    dd::Collider& trafficCar = zone("Car", "TrafficCar");
    frames(2);  // a physics step after the zone appeared
    detector->onTriggerEnter(trafficCar);
    EXPECT_FALSE(active("/Canvas/TrafficSignalViolation"));
    detector->onTriggerEnter(*player);
    EXPECT_TRUE(logged("SIGNLA VIOLATION OCCUR"));
    seconds(1.0);
    // The second run comes at 1.0 s and must not restart the two seconds: at 2.1 s the warning is
    // gone, where a restarted one would last until 3.0 s.
    detector->onTriggerEnter(*player);
    EXPECT_TRUE(active("/Canvas/TrafficSignalViolation"));
    seconds(1.1);
    EXPECT_FALSE(active("/Canvas/TrafficSignalViolation"));
    // In free mode the run is only warned about, so the flag that leads to the career outcomes
    // stays false.
    EXPECT_FALSE(ViolationDetector::isViolationTrue);
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(SignalTest, SignsMirrorTheLitLampWhileInsideAndGoOffOnLeaving) {
    load({{"FreeMode", 0}, {"LevelID", 3}});
    dd::World& world = engine().world();
    auto& signals = world.createObject("SignalZone").addComponent<SignalDetector>();
    dd::GameObject* lamps[3];
    dd::GameObject* signs[3];
    const char* names[3] = {"Red", "Yellow", "Green"};
    for (int i = 0; i < 3; ++i) {
        lamps[i] = &world.createObject(std::string(names[i]) + "Lamp");
        // Only the red lamp is lit at first, while every sign starts off, so a sign that comes on
        // was switched by the detector.
        lamps[i]->setActive(i == 0);
        signs[i] = &world.createObject(std::string(names[i]) + "Sign");
        signs[i]->setActive(false);
    }
    signals.red = lamps[0];
    signals.yellow = lamps[1];
    signals.green = lamps[2];
    signals.redSign = signs[0];
    signals.yellowSign = signs[1];
    signals.greenSign = signs[2];
    dd::Collider& player = zone("PlayerBody", "Player");
    dd::Collider& car = zone("Car", "TrafficCar");
    frames(1);
    // Reads the signs as one string in the order red, yellow, green: "100" means only the red sign
    // is on.
    auto shown = [&] {
        std::string s;
        for (auto* sign : signs)
            s += sign->activeSelf() ? "1" : "0";
        return s;
    };
    signals.onTriggerStay(car);
    EXPECT_EQ(shown(), "000");
    signals.onTriggerStay(player);
    EXPECT_EQ(shown(), "100");
    lamps[0]->setActive(false);
    lamps[2]->setActive(true);  // red to green while waiting inside
    signals.onTriggerStay(player);
    EXPECT_EQ(shown(), "001");
    lamps[2]->setActive(false);  // no lamp lit: the signs stay
    signals.onTriggerStay(player);
    EXPECT_EQ(shown(), "001");
    // The player now heads across the zone with red lit, so a detector that ignored the heading
    // would change "001" to "100".
    player.gameObject().transform().setRotation(dd::math::fromEuler({0.0f, 90.0f, 0.0f}));
    lamps[0]->setActive(true);
    signals.onTriggerStay(player);  // across the zone: no change
    EXPECT_EQ(shown(), "001");
    // Leaving must not depend on the heading, or a truck that turned inside the zone would take a
    // lit sign away with it.
    signals.onTriggerExit(player);  // leaving, whatever the heading
    EXPECT_EQ(shown(), "000");
}

}  // namespace
}  // namespace gameplay_test
