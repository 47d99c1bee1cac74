// The stored settings and what putting them into effect changes: the master volume under
// the pause dialog's global volume, and the steering settings the window backend reads.
#include <gtest/gtest.h>

#include "menus/settings_dialog.h"
#include "platform/audio/audio.h"
#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

using namespace dd::menus;

namespace dd {
namespace {

TEST(PlayerSettings, FreshDefaultsAndStoredValuesOutOfRangeAreHeldToTheirLimits) {
    test::EngineFixture fx;
    const PlayerSettings fresh = PlayerSettings::load(fx.engine());
    EXPECT_EQ(fresh.volumePercent, 100);
    EXPECT_TRUE(fresh.tiltSteering);
    EXPECT_EQ(fresh.sensitivityPercent, 100);
    EXPECT_EQ(fresh.cameraView, 1);
    fx.engine().prefs().setInt("MasterVolume", 250);
    fx.engine().prefs().setInt("TiltSensitivity", 10);
    fx.engine().prefs().setInt("StartCameraView", 0);
    fx.engine().prefs().setString("SteeringMode", "keys");
    const PlayerSettings odd = PlayerSettings::load(fx.engine());
    EXPECT_EQ(odd.volumePercent, 100);
    EXPECT_EQ(odd.sensitivityPercent, 50);
    EXPECT_EQ(odd.cameraView, 1);
    EXPECT_FALSE(odd.tiltSteering);
}

TEST(PlayerSettings, TheMasterVolumeOutlastsPauseAndResume) {
    test::EngineFixture fx;
    PlayerSettings s;
    s.volumePercent = 40;
    s.tiltSteering = false;
    s.sensitivityPercent = 150;
    s.apply(fx.engine());
    EXPECT_FLOAT_EQ(fx.engine().audio().masterVolume(), 0.4f);
    EXPECT_FALSE(fx.engine().input().tiltSteering);
    EXPECT_FLOAT_EQ(fx.engine().input().tiltSensitivity, 1.5f);
    // The pause dialog silences and restores the global volume; the player's choice stays.
    fx.engine().setVolume(0.0);
    fx.engine().setVolume(1.0);
    EXPECT_FLOAT_EQ(fx.engine().audio().masterVolume(), 0.4f);
    EXPECT_DOUBLE_EQ(fx.engine().volume(), 1.0);
    PlayerSettings{}.apply(fx.engine());
    EXPECT_FLOAT_EQ(fx.engine().audio().masterVolume(), 1.0f);
}

}  // namespace
}  // namespace dd
