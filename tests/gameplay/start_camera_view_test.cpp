// The chase cameras of the gameplay scenes start in the view the player chose in the settings.
#include <gtest/gtest.h>

#include "platform/base/preference_store.h"
#include "tests/support/menu_flow.h"

namespace dd {
namespace {

TEST(StartCameraView, TheCamerasStartInTheViewChosenInTheSettings) {
    struct Case {
        int view, expectedSwitch;
    };
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{9, 2}}) {
        SCOPED_TRACE(c.view);
        test::MenuFlow flow;
        {
            PreferenceStore prefs(flow.prefsFile("view"));
            prefs.setInt("StartCameraView", c.view);
            prefs.setInt("LevelID", 1);
        }
        const auto run = flow.run(R"({"t":0.1,"probe":["/Cameras/Cam3:VehicleCamera.Switch"]}
)",
                                  "view", "GamePlay");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.probe(0)["/Cameras/Cam3:VehicleCamera.Switch"], c.expectedSwitch);
    }
}

}  // namespace
}  // namespace dd
