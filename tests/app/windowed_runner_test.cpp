// The windowed game takes --script, --trace and --seconds as the headless runner does, under
// Xvfb: a scripted run can be screenshot at a moment of it, and --seconds ends a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/render/display.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Plays the small runner scene in a real window and checks the trace, the screenshot file and how
// a run ends. Each test first makes sure of a display, then calls run() and reads the trace back
// from the temporary directory. The trace path is the same for each run, so its lines must be read
// again after another run.
class Windowed : public ::testing::Test {
  protected:
    // The skip has to happen here: skipping in SetUp keeps the test body from running at all.
    void SetUp() override {
        if (!test::XDisplay::ensure())
            GTEST_SKIP() << "no X display and no Xvfb";
    }
    test::RunResult run(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--scenes", test::repoRoot() + "/tests/fixtures/runner",
                                         "--scene",  "Demo",
                                         "--prefs",  (dir.path() / "p.sqlite").string(),
                                         "--trace",  (dir.path() / "trace.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args);
    }
    std::vector<nlohmann::json> trace() {
        return test::readTrace((dir.path() / "trace.jsonl").string());
    }
    test::TempDir dir;
};

// The screenshot is asked for at 1 s, after the probe at 0.5 s and well before the quit at 5 s.
TEST_F(Windowed, ScriptedRunIsTracedAndScreenshotAtAMomentOfIt) {
    const std::string shot = (dir.path() / "shot.png").string();
    const auto r = run({"--script", dir.write("s.jsonl", R"({"t":0.2,"click":"Count"}
{"t":0.3,"click":"Count"}
{"t":0.5,"probe":["/Manager:GameManager._levelNumber"]}
{"t":5,"quit":true}
)"),
                        "--screenshot", shot, "--at", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    int probes = 0;
    for (const auto& l : trace()) {
        if (l["event"] != "probe")
            continue;
        ++probes;
        EXPECT_EQ(l["values"]["/Manager:GameManager._levelNumber"], 3) << "two clicks";
        // 0.5 s times 60 frames is frame 30.
        EXPECT_EQ(l["frame"], 30);  // screenshots run whole 1/60 s frames
    }
    EXPECT_EQ(probes, 1);
}

TEST_F(Windowed, SecondsEndTheRunAndAScriptEndsWithItsLastLine) {
    ASSERT_EQ(run({"--seconds", "0.5"}).exitCode, 0);
    auto lines = trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["event"], "scene");
    // The extra 0.1 s leaves room for a last frame that crosses the limit.
    for (const auto& l : lines)
        EXPECT_LT(l["t"].get<double>(), 0.5 + 0.1);

    // Neither --seconds nor a quit line is given, so the run has to end by itself once the probe
    // at 0.3 s is done.
    ASSERT_EQ(
        run({"--script", dir.write("p.jsonl", R"({"t":0.3,"probe":["pref:Missing"]})")}).exitCode,
        0);
    lines = trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "probe");
}

// --fullscreen and --windowed are remembered: a start without either opens the window the
// last one chose.
TEST_F(Windowed, FullscreenOrWindowedIsRememberedForTheNextStart) {
    struct Case {
        const char* flag;  // "" for none
        const char* opened;
    };
    for (const Case& c : {Case{"--fullscreen", ", fullscreen"}, Case{"", ", fullscreen"},
                          Case{"--windowed", ", windowed"}, Case{"", ", windowed"}}) {
        SCOPED_TRACE(std::string("flag '") + c.flag + "'");
        std::vector<std::string> args = {"--seconds", "0.2"};
        if (*c.flag)
            args.push_back(c.flag);
        const auto r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(test::traceLogged((dir.path() / "trace.jsonl").string(), c.opened));
    }
}

// The picture's moment counts frames, as the script does: a paused level, whose game time
// stands still, is pictured too; a run that ends before the moment says so and fails.
TEST_F(Windowed, ScreenshotMomentCountsFramesAndARunEndingBeforeItFails) {
    const std::string paused = (dir.path() / "paused.png").string();
    const auto p =
        test::runGame({"--level", "1", "--prefs", (dir.path() / "p.sqlite").string(), "--script",
                       dir.write("pause.jsonl", R"({"t":0.5,"key":"Escape"})"), "--screenshot",
                       paused, "--at", "1"});
    ASSERT_EQ(p.exitCode, 0) << p.output;
    EXPECT_TRUE(std::filesystem::exists(paused));

    const std::string late = (dir.path() / "late.png").string();
    const auto r = run({"--script", dir.write("quit.jsonl", R"({"t":0.2,"quit":true})"),
                        "--screenshot", late, "--at", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("No screenshot written: the run ended at 0.2"), std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(late));
}

}  // namespace
}  // namespace dd
