// Turn-indicator judging at junctions.
#include "../gameplay/gameplay_scene.h"
#include "rules/vehicle_indicator.h"

using namespace dd::gameplay;
using namespace dd::rules;

namespace gameplay_test {
namespace {

// Four numbered arm zones share one junction parent, and the tests feed their enter and exit
// events straight to the truck's indicator judge, so no driving is needed. A scene has to be
// loaded before build(), which makes the arms in the current world and looks up nothing again
// later. The indicator setting is the static UIManager::turn, so each test sets it itself before
// judging, and verdicts are read back from cubeIds, Turn(), the log and the preferences.
class IndicatorTest : public GameplayScene {
  protected:
    void build() {
        dd::GameObject& junction = engine().world().createObject("Junction");
        // Each arm's number is also its tag, and arms[0] stays null so that arms[3] is the arm
        // tagged "3".
        for (int arm = 1; arm <= 4; ++arm)
            arms[arm] = &zone("Arm" + std::to_string(arm), std::to_string(arm), &junction);
    }
    VehicleIndicator& truck() {
        return *at("/Vehicles/TruckLoader")->getComponent<VehicleIndicator>();
    }
    // Drives in through arm a and out through arm b.
    void pass(int a, int b) {
        // Leaving the first arm keeps it in the record, because only one slot is filled; entering
        // the second completes the record and judges it. The second arm is not left here, so a
        // caller can still read the pair before it is reset.
        truck().onTriggerEnter(*arms[a]);
        truck().onTriggerExit(*arms[a]);
        truck().onTriggerEnter(*arms[b]);
    }
    dd::Collider* arms[5] = {};
};

TEST_F(IndicatorTest, EveryJunctionPairIsJudgedAgainstTheIndicator) {
    // The exit arms giving a right and a left turn, by entry arm.
    const int right[5] = {0, 3, 4, 2, 1};
    // Slot 0 only pads the tables. From arm 1, arm 3 is a right turn, arm 4 a left turn, and arm
    // 2, found in neither table, is straight on.
    const int left[5] = {0, 4, 3, 1, 2};
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    build();
    frames(2);
    for (int a = 1; a <= 4; ++a) {
        for (int b = 1; b <= 4; ++b) {
            if (a == b)
                continue;
            const std::string direction =
                b == right[a] ? "Right" : (b == left[a] ? "Left" : "Straight");
            for (const char* indicator : {"Left", "Right", "Straight"}) {
                SCOPED_TRACE(std::to_string(a) + " -> " + std::to_string(b) + " with " + indicator);
                UIManager::turn = indicator;
                truck().cubeIds = {0, 0};
                // Log lines add up over the whole test, so each case compares the count before and
                // after its own pass.
                const int before = count("Violation1 is occured");
                pass(a, b);
                EXPECT_EQ(truck().Turn(), direction);
                // Going straight on is never punished. 1 to 3 with "Left" adds one violation, 1 to
                // 3 with "Right" none, and 1 to 2 with "Left" none.
                const bool violation = direction != "Straight" && direction != indicator;
                EXPECT_EQ(count("Violation1 is occured") - before, violation ? 1 : 0);
                // Leaving with both slots filled clears the record, ready for the next pair.
                truck().onTriggerExit(*arms[b]);
                EXPECT_EQ(truck().cubeIds, (std::array<int, 2>{0, 0}));
            }
        }
    }
    // No frame has run since the loops began, so the warning from the violations is still up; it
    // needs game time to go away.
    EXPECT_TRUE(active("/Canvas/TurnWithouIndicator"));
    seconds(2.1);
    EXPECT_FALSE(active("/Canvas/TurnWithouIndicator"));
    EXPECT_EQ(scene(), "GamePlay");
}

TEST_F(IndicatorTest, CareerTurnWithoutIndicatorEndsTheLevelOnEnteringTheExitArm) {
    career(3);
    build();
    frames(2);
    UIManager::turn = "Left";
    pass(1, 3);  // a right turn
    EXPECT_TRUE(logged("Violation happenedNew"));
    EXPECT_EQ(prefs().getString("GameOver"), "Violation1");
    // The result is stored during the trigger call itself, while the change of scene needs a
    // frame.
    frames(1);
    EXPECT_EQ(scene(), "GameOver");
}

TEST_F(IndicatorTest, RecordKeepsItsEntryAndIgnoresTaskCheckpoints) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    build();
    frames(2);
    UIManager::turn = "Straight";
    dd::GameObject& task = engine().world().createObject("SomeTask");
    task.setTag("Task");
    // Tagged "3" like a real arm, but its parent is tagged "Task", and that alone keeps it out of
    // the record.
    dd::Collider& checkpoint = zone("ParkingPath", "3", &task);
    dd::GameObject& street = engine().world().createObject("Street");
    dd::Collider& other = zone("Bump", "Untagged", &street);

    truck().onTriggerEnter(*arms[1]);
    truck().onTriggerExit(*arms[1]);
    truck().onTriggerEnter(checkpoint);  // never part of the record
    EXPECT_EQ(truck().cubeIds, (std::array<int, 2>{1, 0}));
    truck().onTriggerEnter(other);
    truck().onTriggerExit(other);  // incomplete: not reset
    EXPECT_EQ(truck().cubeIds, (std::array<int, 2>{1, 0}));
    truck().onTriggerEnter(*arms[4]);  // a left turn without the indicator
    EXPECT_EQ(count("Violation1 is occured"), 1);
    // Arm 4 was never left, so the record is still {1, 4}, and entering even an untagged zone
    // judges that pair again.
    truck().onTriggerEnter(other);  // still complete: judged again
    EXPECT_EQ(count("Violation1 is occured"), 2);
    UIManager::turn = "Left";  // too late for the judged entries, fine for the next one
    // A third arm finds both slots taken and is not stored. The pair judged is still 1 to 4, a
    // left turn, which now matches the indicator.
    truck().onTriggerEnter(*arms[2]);
    EXPECT_EQ(truck().cubeIds, (std::array<int, 2>{1, 4}));
    EXPECT_EQ(count("Violation1 is occured"), 2);
}

}  // namespace
}  // namespace gameplay_test
