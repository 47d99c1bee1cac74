// The HUD's input flags start neutral and are reset, all but the rewarded-video flag.
#include <gtest/gtest.h>

#include "core/shared_flags.h"
#include "gameplay/arrow.h"
#include "gameplay/ui_manager.h"
#include "platform/object/type_registry.h"
#include "rules/violation_detector.h"
#include "tests/support/test_support.h"

using namespace dd::core;
using namespace dd::gameplay;
using namespace dd::rules;

namespace {

TEST(SharedFlags, ResetReturnsInputToNeutralButKeepsTheRewardedVideoFlag) {
    UIManager::race = 1.0f;
    UIManager::brake = true;
    UIManager::gear = 3;
    UIManager::turn = "Left";
    UIManager::cameraPressed = true;
    UIManager::rewardedVideoLoaded = true;
    UIManager::ResetStaticVariables();
    EXPECT_EQ(UIManager::race, 0.0f);
    EXPECT_FALSE(UIManager::brake);
    EXPECT_EQ(UIManager::gear, -1);
    EXPECT_EQ(UIManager::turn, "Straight");
    EXPECT_FALSE(UIManager::cameraPressed);
    EXPECT_TRUE(UIManager::rewardedVideoLoaded);
    UIManager::rewardedVideoLoaded = false;

    // Probes read the statics through the registry (the same in every engine).
    dd::test::EngineFixture fx;
    const dd::TypeInfo* t = dd::TypeRegistry::instance().find("UIManager");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->staticField("turn")->read(fx.engine()), "Straight");
    EXPECT_EQ(dd::TypeRegistry::instance()
                  .find("ViolationDetector")
                  ->staticField("isViolationTrue")
                  ->read(fx.engine()),
              false);
    EXPECT_EQ(
        dd::TypeRegistry::instance().find("Arrow")->staticField("isCamera")->read(fx.engine()),
        false);
}

// Each owner's static is the shared record's field: what the HUD writes, the vehicle, the
// camera and the zones read, and the other way round.
TEST(SharedFlags, TheOwnersStaticsAreTheSharedRecord) {
    UIManager::gear = 4;
    UIManager::turn = "Right";
    EXPECT_EQ(driverInput().gear, 4);
    EXPECT_EQ(driverInput().turn, "Right");
    EXPECT_EQ(&UIManager::race, &driverInput().race);
    // The camera takes a press once: the request is cleared for the HUD to see.
    UIManager::cameraPressed = true;
    EXPECT_TRUE(driverInput().takeCameraRequest());
    EXPECT_FALSE(UIManager::cameraPressed);
    EXPECT_FALSE(driverInput().takeCameraRequest());
    ViolationDetector::isViolationTrue = true;
    EXPECT_TRUE(sharedFlags.violationPending);
    Arrow::isCamera = true;
    EXPECT_TRUE(sharedFlags.vehicleInPlay);
    dd::test::EngineFixture fx;
    EXPECT_EQ(
        dd::TypeRegistry::instance().find("UIManager")->staticField("gear")->read(fx.engine()), 4);
    UIManager::ResetStaticVariables();
    EXPECT_EQ(driverInput().gear, -1);
    EXPECT_EQ(driverInput().turn, "Straight");
    ViolationDetector::isViolationTrue = false;
    Arrow::isCamera = false;
}

}  // namespace
