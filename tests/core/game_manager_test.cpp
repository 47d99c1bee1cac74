// The game manager: created on first use, counts its starts across runs, loads the rated flag.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/preference_keys.h"
#include "platform/base/preference_store.h"
#include "platform/object/game_object.h"
#include "tests/support/test_support.h"

using namespace dd::core;

namespace {

// Asking for the manager creates its object at once, but its start work waits for the next frame,
// so the stored count is read once before and once after a frame.
TEST(GameManager, FirstUseCreatesOnePersistentObjectThatStartsOnALaterFrame) {
    dd::test::EngineFixture fx;
    fx.writeScene("MainMenu", R"({ "objects": [ { "name": "Menu" } ] })");
    fx.writeScene("LevelSelection", R"({ "objects": [ { "name": "Levels" } ] })");
    ASSERT_TRUE(fx.engine().scenes().loadNow("MainMenu"));

    GameManager& gm = GameManager::instance(fx.engine());
    EXPECT_TRUE(GameManager::isActive(fx.engine()));
    EXPECT_EQ(gm.gameObject().name(), "_gamemanager");
    EXPECT_EQ(fx.engine().prefs().getInt(PrefKeys::gamecountkey), 0)
        << "start has not run during the call";
    fx.frames(1);
    EXPECT_EQ(gm.GameCounter(), 1);
    EXPECT_EQ(fx.engine().prefs().getInt(PrefKeys::gamecountkey), 1);
    // The three start lines are looked up from the end because other lines may precede them. The
    // size is asserted first, since an unsigned size below 3 would wrap in the subtraction.
    const auto& lines = fx.logLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "info: GameManager StartCalled From Scene: MainMenu");
    EXPECT_EQ(lines[lines.size() - 2], "info: Initilizing GameManager");
    EXPECT_EQ(lines[lines.size() - 1], "info: Loading Persistant Properites of GameManger");

    fx.engine().scenes().load("LevelSelection");
    fx.frames(1);
    EXPECT_EQ(&GameManager::instance(fx.engine()), &gm) << "it survives the load";
    // Menu went with its scene, so a total of 2 also shows that the second instance() call added
    // no further manager.
    EXPECT_EQ(fx.world().findAllWithTag("Untagged").size(), 2u) << "Levels and one _gamemanager";
}

// Each pass builds a new engine on the same preferences file, which stands for a new run. Only the
// rated flag and the unlocked levels are rewritten between passes, so the start count carries
// over: 1, then 2.
TEST(GameManager, StartsCountAcrossRunsAndOnlyAnExactTrueMeansRated) {
    dd::test::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    struct Case {
        const char* stored;
        bool rated;
    };
    int run = 0;
    // The two strings differ only in the case of the first letter, and the capital one must read
    // as not rated.
    for (Case c : {Case{"True", false}, Case{"true", true}}) {
        {
            // The inner scope closes this store before the engine opens the same file.
            dd::PreferenceStore store(prefs);
            store.setString(PrefKeys::Rateuskey, c.stored);
            store.setInt(PrefKeys::unlockedLevelsKey, 4);
        }
        dd::EngineOptions options;
        options.prefsFile = prefs;
        options.scenesDir = dir.path().string();
        dd::Engine engine(options);
        GameManager& gm = engine.world().createObject("m").addComponent<GameManager>();
        engine.frame(1.0 / 60.0);
        ++run;
        EXPECT_EQ(gm.GameCounter(), run);
        EXPECT_EQ(gm.rated(), c.rated) << c.stored;
        EXPECT_EQ(gm.unlockedLevels(), 4);
        EXPECT_EQ(gm.LevelNumber(), 1) << "the level number is not stored";
    }
}

// A match returns the code from the table, not the stored text, so "xxCrashedxx" gives "Crashed".
// Text that contains no code gives an empty string.
TEST(ResultCodes, StoredCodesMatchBySubstringInTableOrder) {
    EXPECT_EQ(ResultCodes::match("LevelComplete"), "LevelComplete");
    EXPECT_EQ(ResultCodes::match("Time'sUp"), "Time'sUp");
    EXPECT_EQ(ResultCodes::match("xxCrashedxx"), "Crashed");
    EXPECT_EQ(ResultCodes::match("Violation2"), "Violation2");
    EXPECT_EQ(ResultCodes::match("Whatever"), "");
    EXPECT_EQ(ResultCodes::match(""), "");
}

}  // namespace
