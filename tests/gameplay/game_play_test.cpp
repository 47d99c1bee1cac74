// Level start, the task sequence, lives and the vehicle hand-over, on the fixture scene.
#include <limits>
#include <map>
#include <variant>
#include <vector>

#include "gameplay/speed_text.h"
#include "gameplay_scene.h"
#include "rules/vehicle_collision.h"
#include "vehicle/speed_units.h"

using namespace dd::gameplay;
using namespace dd::rules;

namespace gameplay_test {
namespace {

class GamePlayTest : public GameplayScene {
  protected:
    // One frame with vehicle index k at this speed. Time stands still so that no physics step
    // measures the (standing) vehicle's speed afresh.
    void showSpeed(int k, float kmh) {
        engine().setTimeScale(0.0);
        // kmhOf(1.0f) is the km/h in one unit of the speed field, so the division undoes the
        // conversion and the label gets back the number passed in: 41.6 shows as "42 Km/Hr".
        controls[k]->speed = kmh / dd::vehicle::kmhOf(1.0f);
        frames(1);
        engine().setTimeScale(1.0);
    }
};

TEST(SpeedText, RoundsToWholeKilometresWithThousandsSeparators) {
    struct Case {
        float kmh;
        const char* text;
    };
    // A half rounds away from zero, not to the even neighbour: 0.5 gives 1. Rounding comes before
    // the separators, so 999.5 becomes 1000 and then "1,000". Negative speeds go to the nearest
    // whole number, -12.4 to -12 and not down to -13.
    for (Case c : {Case{0.0f, "0 Km/Hr"}, Case{41.6f, "42 Km/Hr"}, Case{0.5f, "1 Km/Hr"},
                   Case{999.5f, "1,000 Km/Hr"}, Case{1234567.0f, "1,234,567 Km/Hr"},
                   Case{-12.4f, "-12 Km/Hr"}})
        EXPECT_EQ(speedText(c.kmh), c.text) << c.kmh;
}

// A broken road can feed physics a NaN or a huge speed: the label stays a number.
TEST(SpeedText, NaNAndHugeSpeedsStayNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(speedText(std::numeric_limits<float>::quiet_NaN()), "0 Km/Hr");
    EXPECT_EQ(speedText(inf), "999,999,999 Km/Hr");
    EXPECT_EQ(speedText(-inf), "-999,999,999 Km/Hr");
    // 1e19 is finite but beyond the range of a signed 64-bit integer, about 9.2e18, so testing for
    // infinity alone would not be enough: the limit has to apply before any conversion to an
    // integer.
    EXPECT_EQ(speedText(1e19f), "999,999,999 Km/Hr");
    EXPECT_EQ(speedText(-std::numeric_limits<float>::max()), "-999,999,999 Km/Hr");
}

TEST_F(GamePlayTest, CareerLevelsStartWithTheirVehicle) {
    struct Case {
        int level, car;
    };
    // Car numbers stored in the preferences start at 1, while showSpeed() and expectInPlay() take
    // an index from 0, hence the c.car - 1 below.
    for (Case c : {Case{1, 3}, Case{4, 2}, Case{8, 1}, Case{9, 4}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        career(c.level);
        frames(2);
        showSpeed(c.car - 1, 41.6f);
        EXPECT_EQ(prefs().getInt("CarID"), c.car);
        expectInPlay(c.car - 1);
        EXPECT_EQ(active("/Vehicles/Truck2"), c.car == 2);
        EXPECT_TRUE(active("/Levels/Level" + std::to_string(c.level) + "/Task1"));
        EXPECT_TRUE(Arrow::isCamera);
        EXPECT_EQ(text("/Canvas/Speed"), "42 Km/Hr");
        EXPECT_EQ(gamePlay().lifeCounter, 3);
        EXPECT_TRUE(logged("car " + std::to_string(c.car) + " is selected"));
        EXPECT_TRUE(logged("LevelNumber value " + std::to_string(c.level)));
    }
}

TEST_F(GamePlayTest, FreeModeBringsTheChosenVehicleAndNoLevel) {
    for (int car : {1, 2, 3, 4}) {
        SCOPED_TRACE("FreeModeCarID " + std::to_string(car));
        // LevelID 6 and CarID 1 are leftovers from a career. Free mode must neither switch on
        // Level6 nor overwrite CarID, which still has to read 1 after car 3 was chosen.
        load({{"FreeMode", 1}, {"FreeModeCarID", car}, {"LevelID", 6}, {"CarID", 1}});
        frames(2);
        expectInPlay(car - 1);
        EXPECT_EQ(active("/Vehicles/Truck2"), car == 2);
        EXPECT_FALSE(active("/Levels/Level6"));
        EXPECT_EQ(gamePlay().lifeCounter, 0);
        EXPECT_EQ(prefs().getInt("CarID"), 1);
        EXPECT_TRUE(logged("FreeMode "));
    }
}

TEST_F(GamePlayTest, ThreeTaskLevelCompletesTheFrameAfterItsLastTask) {
    career(1);
    frames(2);
    auto& collision = *at("/Vehicles/FuelTruck")->getComponent<VehicleCollision>();
    // Calls the trigger handler directly with the task's own parking collider, so no driving is
    // needed. The finished task must be hidden as soon as the call returns; the next one is looked
    // for a frame later.
    auto reach = [&](int task) {
        const std::string path = "/Levels/Level1/Task" + std::to_string(task);
        collision.onTriggerEnter(
            *at(path + "/ParkingPath" + std::to_string(task))->getComponent<dd::Collider>());
        EXPECT_FALSE(active(path));
    };
    reach(1);
    frames(1);
    EXPECT_EQ(gamePlay().currentTaskIndex, 1);
    EXPECT_TRUE(active("/Levels/Level1/Task2"));
    reach(2);
    frames(1);
    reach(3);
    frames(1);
    // The index now equals the number of tasks, but the level is still open. Only the next frame
    // stores the result and changes the scene, so each check below depends on the exact frame
    // count.
    EXPECT_EQ(gamePlay().currentTaskIndex, 3);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_FALSE(prefs().hasKey("GameOver"));
    frames(1);
    EXPECT_EQ(prefs().getString("GameOver"), "LevelComplete");
    EXPECT_EQ(scene(), "GameOver");
    EXPECT_TRUE(logged("CheckPoint"));
}

// Collision with a plain obstacle, as the physics step reports it.
void hit(VehicleCollision& vehicle, dd::GameObject& other) {
    dd::Collision c;
    c.gameObject = &other;
    vehicle.onCollisionEnter(c);
}

TEST_F(GamePlayTest, ThreeChargedCollisionsCrashACareerLevel) {
    career(3);
    dd::GameObject& wall = engine().world().createObject("Wall");
    dd::GameObject& road = engine().world().createObject("Road");
    road.setTag("Road");
    dd::GameObject& sidewalk = engine().world().createObject("Kerb");
    sidewalk.setTag("SideWalk");
    frames(1);  // started at 1/60 s
    auto& vehicle = *at("/Vehicles/TruckLoader")->getComponent<VehicleCollision>();
    // Reads the three icons as digits, Life1 first: "110" means Life3 has gone out. Lives go from
    // the highest number down.
    auto lit = [&] {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            s += active("/Canvas/Lives/Life" + std::to_string(i)) ? "1" : "0";
        return s;
    };
    seconds(0.3);
    hit(vehicle, wall);  // inside the 0.5 s grace period
    EXPECT_EQ(lit(), "111");
    // About 0.9 s after the start the grace period is over, so the road and the kerb are ignored
    // for their tags alone. The wall, hit at the same moment, does cost a life, which shows that
    // ignored contacts start no cool-down.
    seconds(0.6);
    hit(vehicle, road);
    hit(vehicle, sidewalk);
    EXPECT_EQ(lit(), "111");
    hit(vehicle, wall);
    EXPECT_EQ(lit(), "110");
    seconds(1.0);
    hit(vehicle, wall);  // cooling down
    EXPECT_EQ(lit(), "110");
    // 1.0 s and 1.5 s make 2.5 s since the last charged hit, enough for the next one to count.
    seconds(1.5);
    hit(vehicle, wall);
    EXPECT_EQ(lit(), "100");
    seconds(2.5);
    hit(vehicle, wall);
    EXPECT_EQ(lit(), "000");
    // The result is stored within the collision call itself, while the scene changes in the
    // following frame.
    EXPECT_EQ(prefs().getString("GameOver"), "Crashed");
    frames(1);
    EXPECT_EQ(scene(), "GameOver");
}

TEST_F(GamePlayTest, FreeModeCollisionOnlyShowsTheWarningForTwoSeconds) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    dd::GameObject& wall = engine().world().createObject("Wall");
    frames(1);
    auto& vehicle = *at("/Vehicles/TruckLoader")->getComponent<VehicleCollision>();
    seconds(1.0);
    hit(vehicle, wall);
    EXPECT_TRUE(active("/Canvas/CollideWithObject"));
    EXPECT_TRUE(logged("Collision Occured Method Called freemode"));
    engine().setTimeScale(0.0);  // paused: the warning stays up
    seconds(3.0);
    EXPECT_TRUE(active("/Canvas/CollideWithObject"));
    engine().setTimeScale(1.0);
    // The 3 s spent paused did not count towards the warning's time. These 2.1 s of running time
    // take it past its 2 s.
    seconds(2.1);
    EXPECT_FALSE(active("/Canvas/CollideWithObject"));
    EXPECT_EQ(scene(), "GamePlay");
    // The last life icon is still lit: the hit in free mode cost nothing.
    EXPECT_TRUE(active("/Canvas/Lives/Life3"));
}

TEST_F(GamePlayTest, LevelEightHandsOverToTheCarTransporterThreeSecondsAfterTheTrigger) {
    career(8);
    frames(2);
    auto& vehicle = *at("/Vehicles/TruckLoader")->getComponent<VehicleCollision>();
    vehicle.onTriggerEnter(zone("HandOver", "shiftControl"));
    EXPECT_TRUE(logged("collider name shiftControl"));
    // 2.9 s stays just short of the 3 s delay, and the further 0.2 s makes 3.1 s, so the two
    // checks pin the hand-over between those moments.
    seconds(2.9);
    expectInPlay(0);
    seconds(0.2);
    expectInPlay(1);
    EXPECT_TRUE(active("/Vehicles/Truck2"));
    EXPECT_EQ(prefs().getInt("CarID"), 1);  // the starting vehicle's number stays
    showSpeed(1, 12.4f);
    EXPECT_EQ(text("/Canvas/Speed"), "12 Km/Hr");
}

TEST_F(GamePlayTest, HandOverTableAndLevelsWithoutOne) {
    struct Case {
        int level, from, to;
    };
    // from and to are vehicle indices counted from 0. Level 9 starts with car 4, index 3, and
    // hands over to index 1, the one vehicle that goes with Truck2. Level 5 has no hand-over, so
    // the same trigger leaves index 2 in play.
    for (Case c : {Case{7, 2, 3}, Case{9, 3, 1}, Case{10, 2, 0}, Case{5, 2, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        career(c.level);
        frames(2);
        auto& vehicle = *at(kVehicles[c.from])->getComponent<VehicleCollision>();
        vehicle.onTriggerEnter(zone("HandOver", "shiftControl"));
        seconds(3.1);
        expectInPlay(c.to);
        EXPECT_EQ(active("/Vehicles/Truck2"), c.to == 1);
    }
}

TEST_F(GamePlayTest, NamedTriggersAndTrafficCars) {
    career(3);
    frames(2);
    auto& vehicle = *at("/Vehicles/TruckLoader")->getComponent<VehicleCollision>();
    // "2nd" is left out of every rule, whatever its tag.
    vehicle.onTriggerEnter(zone("2nd", "shiftControl"));
    EXPECT_FALSE(logged("CheckPoint"));
    vehicle.onTriggerEnter(zone("Car7", "BlueTrafficCar"));
    EXPECT_TRUE(logged("Collider collide with ..."));
    // In a career level the touch is only logged. The warning for traffic cars belongs to free
    // mode, as the next test shows.
    EXPECT_FALSE(active("/Canvas/CollideWithObject"));
    // Longer than the 3 s a hand-over takes, so one started by the "2nd" zone would have shown by
    // now.
    seconds(3.5);
    expectInPlay(0);  // no hand-over was started
}

TEST_F(GamePlayTest, FreeModeTrafficCarWarningHidesTwoSecondsAfterTheFirstContact) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 3}});
    frames(2);
    auto& vehicle = *at("/Vehicles/FuelTruck")->getComponent<VehicleCollision>();
    vehicle.onTriggerEnter(zone("Car1", "TrafficCar"));
    seconds(1.5);
    vehicle.onTriggerEnter(zone("Car2", "TrafficCar"));
    EXPECT_TRUE(active("/Canvas/CollideWithObject"));
    // 1.5 s and 0.6 s make 2.1 s since the first contact. Had the second contact restarted the 2
    // s, the warning would stay up until 3.5 s.
    seconds(0.6);
    EXPECT_FALSE(active("/Canvas/CollideWithObject"));
}

// Cases the scene flow never produces: the level keeps running and claims nothing. The
// extremes of an int must not overflow on the way to a list index (the sanitize preset
// catches that), neither in the controller nor in the HUD's gear buttons.
TEST_F(GamePlayTest, UnknownLevelOrVehicleKeepsTheLevelRunning) {
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    // Each profile needs an int LevelID, since the trace message below reads it with at() and
    // std::get, which throw otherwise.
    for (const auto& stored : std::vector<std::map<std::string, PrefValue>>{
             {{"FreeMode", 0}, {"LevelID", 42}, {"CarID", 9}},
             {{"FreeMode", 0}, {"LevelID", lowest}, {"CarID", lowest}},
             {{"FreeMode", 0}, {"LevelID", highest}, {"CarID", highest}},
             {{"FreeMode", 1}, {"LevelID", lowest}, {"FreeModeCarID", lowest}}}) {
        SCOPED_TRACE("LevelID " + std::to_string(std::get<int>(stored.at("LevelID"))));
        load(stored);
        frames(30);
        // Both gear buttons are pressed while no vehicle is in play, so the HUD has to cope
        // without a vehicle control.
        click("/Canvas/GearButtons/7");
        click("/Canvas/GearButtons/1");
        frames(1);
        EXPECT_EQ(scene(), "GamePlay");
        EXPECT_FALSE(prefs().hasKey("GameOver"));
        EXPECT_EQ(text("/Canvas/Speed"), "0 Km/Hr");  // as authored: no vehicle, no speed
        EXPECT_EQ(GamePlay::vehicleControl(engine()), nullptr);
        EXPECT_FALSE(Arrow::isCamera);
    }
}

TEST_F(GamePlayTest, CareerLevelWithoutLifeIconsIsNotEndedByCollisions) {
    career(3);
    // The list is emptied after loading but before the first frame, so the level starts without
    // any life icons.
    hud().lives.clear();
    dd::GameObject& wall = engine().world().createObject("Wall");
    frames(1);
    auto& vehicle = *at("/Vehicles/TruckLoader")->getComponent<VehicleCollision>();
    for (int i = 0; i < 3; ++i) {
        // This spacing was enough for every hit to be charged in the crash test above, where three
        // such hits ended the level. Here the counter has to stay at 0 and the scene has to go on.
        seconds(2.5);
        hit(vehicle, wall);
    }
    frames(1);
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_EQ(gamePlay().lifeCounter, 0);
}

}  // namespace
}  // namespace gameplay_test
