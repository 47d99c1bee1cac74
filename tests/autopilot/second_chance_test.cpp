// The autopilot meets the second-chance dialog: its truck runs a red-light zone on the real-truck
// fixture while a rewarded video is ready, the HUD pauses the game and asks; the autopilot
// answers by watching, and the level goes on, or, when no ad comes of it, declines, and the
// level ends with the red-light result. Either way the run goes on to its end.
#include "gameplay/ui_manager.h"
#include "tests/autopilot/drive_fixture.h"

using namespace dd::gameplay;

namespace autopilot_test {
namespace {

/// Level 1 (the fuel truck from the origin along +z) to a checkpoint 70 m on, over a red-light
/// zone that is always on at 35 m; `watchWorks`: the dialog's watch button lets the level go on.
std::string redLightScene(bool watchWorks) {
    nlohmann::json scene = nlohmann::json::parse(driveScene(1, {{0, 70}}));
    std::function<void(nlohmann::json&)> fix = [&](nlohmann::json& o) {
        if (o.value("name", "") == "Watch" && !watchWorks)
            o["components"][0]["onClick"] = nlohmann::json::array();
        if (o.contains("children"))
            for (auto& c : o["children"])
                fix(c);
    };
    for (auto& o : scene["objects"])
        fix(o);
    scene["objects"].push_back(
        {{"name", "StopLine"},
         {"position", {0, 1.5, 35}},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {8, 3, 2}}},
           {{"type", "ViolationDetector"}}}}});
    return scene.dump(1);
}

// A rewarded video becomes ready a second into the level, as the ad manager reports it; the
// truck runs the red, the dialog pauses the game.
class SecondChance : public AutopilotDrive {
  protected:
    std::vector<nlohmann::json> playRedLight(bool watchWorks) {
        onFrame = [this](dd::Engine& engine) {
            if (++frame_ == 60)
                if (UIManager* hud = findHud(engine))
                    hud->OnRewardedVideoLoad();
        };
        return play(1, redLightScene(watchWorks), nullptr, 120);
    }
    int frame_ = 0;
};

TEST_F(SecondChance, WatchedTheLevelGoesOn) {
    const auto trace = playRedLight(true);
    const auto answers = events(trace, "second chance");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["answer"], "watch");
    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "LevelComplete");
    EXPECT_TRUE(fixture_.engine().quitRequested()) << "the run ended at the level's end";
    EXPECT_FALSE(pilot_->failed());
}

TEST_F(SecondChance, WithNoAdToWatchItDeclinesAndTheLevelEndsOnTheRedLight) {
    const auto trace = playRedLight(false);
    const auto answers = events(trace, "second chance");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["answer"], "watch");
    EXPECT_EQ(answers[1]["answer"], "decline");
    const auto levels = events(trace, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["result"], "TrafficSignalViolation");
    EXPECT_TRUE(fixture_.engine().quitRequested()) << "the run ended at the level's end";
    EXPECT_FALSE(pilot_->failed());
}

}  // namespace
}  // namespace autopilot_test
