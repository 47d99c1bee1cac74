// The analytics logger and the local analytics client.
#include <fstream>

#include "../gameplay/gameplay_scene.h"
#include "platform/analytics/analytics_client.h"
#include "platform/frame/engine.h"

using namespace dd::services;

namespace gameplay_test {
namespace {

// The checks compare event names as the client wrote them to disk, so they cover the way from the
// logger through the client to its file.
class AnalyticsTest : public GameplayScene {
  protected:
    // The events the client recorded, one name per line of analytics.jsonl.
    std::vector<std::string> recorded() {
        std::vector<std::string> names;
        // Beside the run's preference file, so parallel tests keep their own.
        const auto folder = std::filesystem::path(prefs().file()).parent_path();
        // A file that does not exist yet gives a stream that fails at the first getline, and so an
        // empty list: no events recorded.
        std::ifstream in((folder / "analytics.jsonl").string());
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        return names;
    }
    FbAnalytics& addLogger() {
        dd::GameObject& o = engine().world().createObject("FbAnalytics");
        return o.addComponent<FbAnalytics>();
    }
};

TEST_F(AnalyticsTest, EventsBeforeTheDependencyCheckCompletesAreLost) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    FbAnalytics& logger = addLogger();
    EXPECT_EQ(FbAnalytics::ins(engine()), &logger);
    EXPECT_EQ(logger.dependencyStatus, 7);
    logger.LogEvent("Early");
    frames(1);
    EXPECT_EQ(logger.dependencyStatus, 0);
    logger.LogEvent("Level_3_Completed");
    logger.LogEvent("Level_3_Failed", "attempt", 2);
    // The check completes at the frame's input poll, before the gameplay controller starts.
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{"Level_0_Started", "Level_3_Completed", "Level_3_Failed"}));
}

TEST_F(AnalyticsTest, RecordedEventsGoToTheTraceToo) {
    const std::string file = std::string(std::getenv("XDG_DATA_HOME")) + "/trace.jsonl";
    load({{"FreeMode", 0}, {"LevelID", 3}});
    ASSERT_TRUE(engine().trace().open(file));
    addLogger();
    frames(2);
    engine().trace().close();
    std::ifstream in(file);
    std::vector<std::string> traced;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e.at("event") == "analytics")
            traced.push_back(e.at("name").get<std::string>());
    }
    EXPECT_EQ(traced, std::vector<std::string>{"Level_3_Started"});
    EXPECT_EQ(recorded(), traced);
}

TEST_F(AnalyticsTest, UnavailableDependenciesKeepTheLoggerSilent) {
    // This preference sets the result of the dependency check; with 2 instead of 0 the logger
    // stays silent for good.
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}, {"analytics.dependency_status", 2}});
    FbAnalytics& logger = addLogger();
    frames(3);
    EXPECT_EQ(logger.dependencyStatus, 2);
    logger.LogEvent("Level_1_Started");
    EXPECT_TRUE(recorded().empty());
}

TEST_F(AnalyticsTest, ANewerLoggerTakesOverAndStartsNotReady) {
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}});
    FbAnalytics& first = addLogger();
    frames(1);
    FbAnalytics& second = addLogger();
    EXPECT_EQ(FbAnalytics::ins(engine()), &second);
    FbAnalytics::ins(engine())->LogEvent("Dropped");
    first.LogEvent("FromTheFirst");
    frames(1);
    FbAnalytics::ins(engine())->LogEvent("FromTheSecond");
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{"Level_0_Started", "FromTheFirst", "FromTheSecond"}));
}

TEST_F(AnalyticsTest, LevelStartEventSurvivesIntoTheGameplaySceneAndIsLoggedInBothModes) {
    // The logger lives in an earlier scene and is kept across loads.
    load({{"FreeMode", 1}, {"FreeModeCarID", 1}}, "MainMenu");
    addLogger();
    frames(1);
    engine().scenes().load("GamePlay");
    frames(2);
    engine().scenes().load("MainMenu");
    frames(1);
    // The preferences change between the two loads, so the second start event proves that the mode
    // and level are read anew for each gameplay scene.
    prefs().setInt("FreeMode", 0);
    prefs().setInt("LevelID", 3);
    engine().scenes().load("GamePlay");
    frames(2);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Level_0_Started", "Level_3_Started"}));
}

}  // namespace
}  // namespace gameplay_test
