// The result screen on the game's own "GameOver" scene: which dialog a stored result shows,
// the progress it saves, its analytics event and sound, and where its buttons lead.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "platform/audio/audio_source.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/widgets.h"
#include "services/fb_analytics.h"
#include "tests/support/test_support.h"

using namespace dd::services;

namespace dd {
namespace {

// These are object names under /Canvas. shownDialogs() reports matches in this order, and the
// tests compare whole lists, so a second dialog left open fails them too. The rating prompt and
// the plain Home button are not in the list and are checked through active().
const std::vector<std::string> kDialogs = {"LevelComplete", "Crashed",     "TimesUp",
                                           "RedLight",      "NoIndicator", "IndicatorLeftOn"};

// One result screen on a fresh profile.
class ResultScreen : public test::EngineFixture {
  public:
    using Value = std::variant<int, std::string>;

    // Call this once before any other helper. The preferences go in before the scene loads, so the
    // result screen finds them when it starts. GamePlay and MainMenu are written as empty scenes,
    // which gives the buttons a target to load without running any game code there. A failed
    // ASSERT leaves only this function; the calling test carries on.
    void open(const std::map<std::string, Value>& prefs) {
        std::ifstream in(test::repoRoot() + "/scenes/GameOver.json");
        std::stringstream text;
        text << in.rdbuf();
        writeScene("GameOver", text.str());
        writeScene("GamePlay", R"({ "objects": [] })");
        writeScene("MainMenu", R"({ "objects": [] })");
        for (const auto& [key, value] : prefs) {
            // The variant's type picks the setter: {"LevelID", 3} is stored as an int,
            // {"GameOver", "Crashed"} as a string.
            if (const int* i = std::get_if<int>(&value))
                engine().prefs().setInt(key, *i);
            else
                engine().prefs().setString(key, std::get<std::string>(value));
        }
        // The analytics logger comes from an earlier scene and is ready by now.
        world().createObject("_Analytics").addComponent<FbAnalytics>();
        frames(1);
        // The trace opens after the logger's first frame and before the scene loads, so it covers
        // everything the result screen logs from its start.
        traceFile_ = (dir().path() / "trace.jsonl").string();
        ASSERT_TRUE(engine().trace().open(traceFile_));
        ASSERT_TRUE(engine().scenes().loadNow("GameOver"));
        frames(2);
    }

    // A missing object counts as inactive, so a false result does not tell a hidden object from an
    // absent one.
    bool active(const std::string& path) {
        GameObject* o = world().findByPath(path);
        return o != nullptr && o->activeInHierarchy();
    }
    std::vector<std::string> shownDialogs() {
        std::vector<std::string> out;
        for (const auto& d : kDialogs)
            if (active("/Canvas/" + d))
                out.push_back(d);
        return out;
    }
    // Closing the trace first makes the file complete for reading and ends the recording, so call
    // this after everything whose events should count.
    std::vector<std::string> analytics() {
        engine().trace().close();
        std::vector<std::string> names;
        for (const auto& e : test::readTrace(traceFile_))
            if (e["event"] == "analytics")
                names.push_back(e["name"]);
        return names;
    }
    // Needs the loaded scene: /_Result and its AudioSource are used without a null check.
    int soundsPlaying() {
        GameObject* o = world().findByPath("/_Result");
        return o->getComponent<AudioSource>()->source().oneShotsPlaying();
    }
    int pref(const char* key) { return engine().prefs().getInt(key); }
    // The handler's preference and dialog changes can be checked straight away, but tests that
    // expect another scene run one more frame before they look at the active name.
    void click(const std::string& path) {
        Button* b = world().findByPath(path)->getComponent<Button>();
        b->press();
        b->release(true);
    }

  private:
    std::string traceFile_;
};

TEST(ResultScreen, EachResultShowsItsDialogLogsItsEventAndPlaysItsSound) {
    struct Case {
        std::string stored, dialog, event;
        bool sound;
    };
    // A code may sit anywhere in the stored text, as "xxViolation1yy" shows, while
    // "TrafficSignalViolation" has no digit and gets a dialog of its own. Time running out is the
    // one known result without a sound. The 3 in the event names is the LevelID stored below.
    const std::vector<Case> cases = {
        {"LevelComplete", "LevelComplete", "Level_3_Completed", true},
        {"Time'sUp", "TimesUp", "Level_3_Failed", false},
        {"Crashed", "Crashed", "Level_3_Failed", true},
        {"TrafficSignalViolation", "RedLight", "Level_3_Failed", true},
        {"xxViolation1yy", "NoIndicator", "Level_3_Failed", true},
        {"Violation2", "IndicatorLeftOn", "Level_3_Failed", true},
        // Codes are tested in order by substring: completion wins over a later code.
        {"Crashed LevelComplete", "LevelComplete", "Level_3_Completed", true},
        {"nothing we know", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new fixture for each case keeps one case's preferences, trace and playing sounds out
        // of the next.
        ResultScreen screen;
        screen.open(
            {{"GameOver", c.stored}, {"LevelID", 3}, {"UnlockedLevel", 5}, {"FreeMode", 1}});
        EXPECT_EQ(screen.shownDialogs(), c.dialog.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.dialog});
        EXPECT_EQ(screen.soundsPlaying() > 0, c.sound);
        EXPECT_EQ(screen.analytics(),
                  c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_EQ(screen.pref("FreeMode"), 0) << "a replay from here is always a career level";
    }
}

TEST(ResultScreen, OnlyCompletingTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        int level, unlocked, after;
    };
    // Case{2, 5, 5} replays an old level and leaves the progress alone, while Case{4, 4, 5}
    // finishes the newest one and adds 1. Level 10 still raises the stored value to 11, although
    // there is no level to go on to.
    for (const Case c : {Case{1, 1, 2}, Case{2, 5, 5}, Case{4, 4, 5}, Case{10, 10, 11}}) {
        SCOPED_TRACE(c.level);
        ResultScreen screen;
        screen.open(
            {{"GameOver", "LevelComplete"}, {"LevelID", c.level}, {"UnlockedLevel", c.unlocked}});
        EXPECT_EQ(screen.pref("UnlockedLevel"), c.after);
        // Level 10 has no next level; home and replay stay.
        EXPECT_EQ(screen.active("/Canvas/LevelComplete/Panel/Next"), c.level != 10);
        EXPECT_TRUE(screen.active("/Canvas/LevelComplete/Panel/Home"));
        EXPECT_TRUE(screen.active("/Canvas/LevelComplete/Panel/Restart"));
    }
}

TEST(ResultScreen, RatingPromptOpensOnEveryThirdCompletionUntilThePlayerReviews) {
    struct Case {
        int callRU, rateUs;
        bool prompt;
        int after;
    };
    // CallRU counts completions. From 2 the third one opens the prompt and sets the count back to
    // 0. Once RateUs is 1 the count just runs on, 2 to 3 and 5 to 6, and neither multiple of three
    // opens the prompt.
    for (const Case c : {Case{0, 0, false, 1}, Case{1, 0, false, 2}, Case{2, 0, true, 0},
                         Case{2, 1, false, 3}, Case{5, 1, false, 6}}) {
        SCOPED_TRACE(c.callRU);
        ResultScreen screen;
        screen.open({{"GameOver", "LevelComplete"},
                     {"LevelID", 1},
                     {"UnlockedLevel", 3},
                     {"CallRU", c.callRU},
                     {"RateUs", c.rateUs}});
        EXPECT_EQ(screen.active("/Canvas/RateUs"), c.prompt);
        EXPECT_TRUE(screen.active("/Canvas/LevelComplete")) << "the prompt opens over it";
        EXPECT_EQ(screen.pref("CallRU"), c.after);
    }
    // The same third completion again, now with the player's answer: Review closes the prompt and
    // stores the 1 that kept it shut in the last two cases above.
    ResultScreen screen;
    screen.open({{"GameOver", "LevelComplete"}, {"LevelID", 1}, {"CallRU", 2}});
    screen.click("/Canvas/RateUs/Panel/Review");
    EXPECT_FALSE(screen.active("/Canvas/RateUs"));
    EXPECT_EQ(screen.pref("RateUs"), 1);
}

TEST(ResultScreen, NextStoresTheNextLevelAndReplaysTheGameplayScene) {
    ResultScreen screen;
    screen.open({{"GameOver", "LevelComplete"}, {"LevelID", 4}, {"UnlockedLevel", 4}});
    screen.click("/Canvas/LevelComplete/Panel/Next");
    // The scene change takes effect in this frame. The GamePlay scene it loads is empty, so the
    // LevelID read next is the one the button stored.
    screen.frames(1);
    EXPECT_EQ(screen.pref("LevelID"), 5);
    EXPECT_EQ(screen.engine().scenes().activeName(), "GamePlay");
}

TEST(ResultScreen, AResultItDoesNotKnowStillLeavesAWayHome) {
    ResultScreen screen;
    screen.open({{"GameOver", ""}, {"LevelID", 2}});
    EXPECT_TRUE(screen.shownDialogs().empty());
    // This has to be an ASSERT, because click() uses the object it looks up without a null check.
    ASSERT_TRUE(screen.active("/Canvas/Home"));
    screen.click("/Canvas/Home");
    screen.frames(1);
    EXPECT_EQ(screen.engine().scenes().activeName(), "MainMenu");
}

TEST(ResultScreen, RestartAfterAFailureReplaysTheSameLevelWithoutUnlocking) {
    ResultScreen screen;
    // Level 6 is also the highest unlocked one, so completing it would have stored 7. That makes
    // the unchanged 6 below a real check that a failure unlocks nothing.
    screen.open({{"GameOver", "Crashed"}, {"LevelID", 6}, {"UnlockedLevel", 6}});
    screen.click("/Canvas/Crashed/Panel/Restart");
    screen.frames(1);
    EXPECT_EQ(screen.engine().scenes().activeName(), "GamePlay");
    EXPECT_EQ(screen.pref("LevelID"), 6);
    EXPECT_EQ(screen.pref("UnlockedLevel"), 6);
}

}  // namespace
}  // namespace dd
