// The headless runner through the real binary: flags, scripts, traces, determinism.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace dd {
namespace {

// Gives each test its own temporary folder for preferences, script and trace. trace() and
// traceText() read back what run() left there, so they need a run first; several runs in one test
// share p.sqlite unless the test deletes it.
class Runner : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string fixtures = test::repoRoot() + "/tests/fixtures/runner";

    // An empty script leaves out --script altogether. The extra arguments go after the common
    // ones, so a test can add a flag or give one a second time, as the "--trace -" run does.
    test::RunResult run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless",
                                         "--scenes",
                                         fixtures,
                                         "--scene",
                                         "Demo",
                                         "--prefs",
                                         (dir.path() / "p.sqlite").string(),
                                         "--trace",
                                         (dir.path() / "trace.jsonl").string()};
        if (!script.empty()) {
            args.push_back("--script");
            args.push_back(dir.write("script.jsonl", script));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args);
    }
    std::vector<nlohmann::json> trace() {
        return test::readTrace((dir.path() / "trace.jsonl").string());
    }
    // Returns the raw text, because comparing parsed JSON would miss a change in spacing or key
    // order.
    std::string traceText() {
        std::ifstream in(dir.path() / "trace.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Buttons, a direct call and two probes run at set game times, then the trace is checked from
// first line to last. The click at t 3 lies past the quit at t 2, so the final line must still be
// the quit.
TEST_F(Runner, ScriptDrivesButtonsAndProbesReadObjectsFieldsPrefsAndStatics) {
    const auto r = run(R"({"t":0,"probe":["/Canvas/Label","/Canvas/Hidden","/Nowhere"]}
{"t":0.5,"click":"Count"}
{"t":0.5,"click":"Count"}
{"t":1,"call":"GameManager.LevelCompleted"}
{"t":1,"probe":["/Manager:GameManager._levelNumber","pref:gamecountkey","pref:Missing","static:UIManager.gear"]}
{"t":2,"quit":true}
{"t":3,"click":"Count"}
)");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto lines = trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["event"], "scene");
    EXPECT_EQ(lines.front()["name"], "Demo");
    EXPECT_EQ(lines.front()["index"], 7);

    std::vector<nlohmann::json> probes;
    for (const auto& l : lines)
        if (l["event"] == "probe")
            probes.push_back(l);
    // An ASSERT, since the code below indexes probes[0] and probes[1] and must not go on with
    // fewer.
    ASSERT_EQ(probes.size(), 2u);
    const auto& first = probes[0]["values"];
    EXPECT_EQ(first["/Canvas/Label"]["active"], true);
    EXPECT_EQ(first["/Canvas/Label"]["text"], "Ready");
    EXPECT_EQ(first["/Canvas/Hidden"]["active"], false);
    EXPECT_EQ(first["/Canvas/Hidden"]["sprite"], "2D/GamePlay/Brake");
    // The values are const here, and a const JSON object's [] needs the key to exist, so a path
    // that finds nothing must still be in the trace, with null as its value.
    EXPECT_TRUE(first["/Nowhere"].is_null());
    const auto& second = probes[1]["values"];
    EXPECT_EQ(second["/Manager:GameManager._levelNumber"], 4) << "two clicks and one call";
    EXPECT_EQ(second["pref:gamecountkey"], 1);
    EXPECT_TRUE(second["pref:Missing"].is_null());
    EXPECT_EQ(second["static:UIManager.gear"], -1);
    EXPECT_EQ(probes[1]["t"], 1.0);
    // One second of game time is 60 frames, so t 1.0 falls on frame 60.
    EXPECT_EQ(probes[1]["frame"], 60);

    // Writes and log lines are in the trace; the run ends at the quit.
    bool sawPref = false, sawLog = false;
    for (const auto& l : lines) {
        // The event is tested first so that && stops before reading "key" or "value" on lines of
        // other kinds, which may lack them.
        sawPref |= l["event"] == "pref" && l["key"] == "gamecountkey" && l["value"] == 1;
        sawLog |=
            l["event"] == "log" && l["text"] == "Initilizing GameManager" && l["level"] == "info";
    }
    EXPECT_TRUE(sawPref);
    EXPECT_TRUE(sawLog);
    EXPECT_EQ(lines.back()["event"], "quit");
    EXPECT_EQ(lines.back()["t"], 2.0);
}

TEST_F(Runner, SameInputsGiveTheSameTraceByteForByte) {
    const std::string script = R"({"t":0.1,"click":"Count"}
{"t":0.2,"place":"/Truck","position":[1,2,3],"yaw":90}
{"t":0.3,"probe":["/Truck:GameManager._levelNumber","/Manager:GameManager._levelNumber"]}
{"t":0.5,"focus":false}
{"t":0.6,"focus":true}
)";
    ASSERT_EQ(run(script, {"--seed", "7"}).exitCode, 0);
    const std::string first = traceText();
    // The first run wrote to the preferences, the game count among them; left in place, they would
    // give the second run a different starting state and so a different trace.
    std::filesystem::remove(dir.path() / "p.sqlite");
    ASSERT_EQ(run(script, {"--seed", "7"}).exitCode, 0);
    EXPECT_EQ(traceText(), first);
    EXPECT_FALSE(first.empty());
    // "--trace -" writes the same lines to standard output (the browser's console on the web).
    std::filesystem::remove(dir.path() / "p.sqlite");
    // run() has already passed --trace with a file, so this also relies on the later flag taking
    // effect. The output must equal the trace exactly: one stray line printed beside it fails the
    // test.
    const test::RunResult out = run(script, {"--seed", "7", "--trace", "-"});
    ASSERT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.output, first);
}

TEST_F(Runner, SecondsRunsWholeFramesWithoutAScript) {
    // At 60 frames a second, 0.5 s is 30 frames, the bound checked below.
    ASSERT_EQ(run("", {"--seconds", "0.5"}).exitCode, 0);
    const auto lines = trace();
    // The game manager's start lines come on frame 1; nothing runs past frame 30.
    for (const auto& l : lines)
        EXPECT_LE(l["frame"].get<int>(), 30);
}

// One refused command line. The arguments are the whole command apart from the script, whose text
// the test writes to bad.jsonl; that is why messages about script lines are expected to start with
// that name and a line number.
struct BadRun {
    const char* name;
    std::vector<std::string> args;
    const char* script;    // "" for none
    const char* expected;  // in the message
};

// Runner is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would add a second Test base.
class RunnerRefuses : public Runner, public ::testing::WithParamInterface<BadRun> {};

// Calls runGame directly instead of run(), so the common flags can't hide or alter the problem
// under test. The expected text is matched as a part of the output, so a case need give just the
// telling words.
TEST_P(RunnerRefuses, WithExitCode2AndAMessageNamingTheProblem) {
    std::vector<std::string> args = GetParam().args;
    if (*GetParam().script) {
        args.push_back("--script");
        args.push_back(dir.write("bad.jsonl", GetParam().script));
    }
    const auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(GetParam().expected), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerRefuses,
    ::testing::Values(
        BadRun{"UnknownFlag", {"--headless", "--fast"}, "", "unknown flag --fast"},
        BadRun{"WindowFlagHeadless", {"--headless", "--fullscreen"}, "", "flag --fullscreen needs a window"},
        BadRun{"ScreenshotHeadless", {"--headless", "--screenshot", "a.png"}, "", "flag --screenshot needs a window"},
        BadRun{"FpsHeadlessEvenZero", {"--headless", "--fps", "0"}, "", "flag --fps needs a window"},
        BadRun{"AtWithoutScreenshot", {"--headless", "--at", "3"}, "", "add --screenshot FILE"},
        BadRun{"HandsWithoutAutopilot", {"--headless", "--hands", "keys"}, "", "add --autopilot"},
        BadRun{"FpsWithScreenshot", {"--screenshot", "a.png", "--fps", "30"}, "", "leave out --fps"},
        BadRun{"FullscreenAndWindowed", {"--fullscreen", "--windowed"}, "", "contradict each other"},
        BadRun{"MissingValue", {"--headless", "--seconds"}, "", "flag --seconds needs a value"},
        BadRun{"BadNumber", {"--headless", "--seconds", "ten"}, "", "--seconds needs a number"},
        BadRun{"BadSeed", {"--headless", "--seed", "-1"}, "", "--seed needs a whole number"},
        BadRun{"LevelOutOfCareer", {"--headless", "--level", "11"}, "", "--level needs a career level 1 to 10"},
        BadRun{"LevelNotANumber", {"--headless", "--level", "two"}, "", "--level needs a career level 1 to 10"},
        BadRun{"UnreadableScript",
               {"--headless", "--script", "/nonexistent/s.jsonl"},
               "",
               "cannot read script file /nonexistent/s.jsonl"},
        BadRun{"UnwritableTrace",
               {"--headless", "--trace", "/nonexistent/t.jsonl"},
               "",
               "cannot write trace file /nonexistent/t.jsonl"},
        BadRun{"MalformedLine",
               {"--headless"},
               "{\"t\":0,\"quit\":true}\n{\"t\":1,\n",
               "bad.jsonl:2: malformed JSON"},
        BadRun{"UnknownAction",
               {"--headless"},
               "{\"t\":0,\"jump\":true}\n",
               "bad.jsonl:1: unknown action \"jump\""},
        BadRun{"TwoActions",
               {"--headless"},
               "{\"t\":0,\"click\":\"A\",\"key\":\"C\"}\n",
               "bad.jsonl:1: has two actions"},
        BadRun{"UnknownKey",
               {"--headless"},
               "{\"t\":0,\"key\":\"Tab\"}\n",
               "bad.jsonl:1: unknown key \"Tab\""},
        BadRun{"TimeGoesBack",
               {"--headless"},
               "{\"t\":2,\"key\":\"C\"}\n{\"t\":1,\"key\":\"C\"}\n",
               "bad.jsonl:2: \"t\" goes back in time"},
        BadRun{"MissingTime",
               {"--headless"},
               "{\"key\":\"C\"}\n",
               "bad.jsonl:1: needs a number \"t\""},
        BadRun{"BadCall",
               {"--headless"},
               "{\"t\":0,\"call\":\"UIManager\"}\n",
               "needs \"Type.Operation\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Opened by name, the free-mode town plays free mode even when the profile last played a
// career level (it used to look for that level's layout, log an error and leave no task).
TEST_F(Runner, FreeModeTownByNamePlaysFreeModeAfterACareerLevel) {
    // Both runs share this preference file: the first plays career level 7 briefly to leave its
    // mark in the profile, and the second opens the town from that same profile.
    const std::string prefs = (dir.path() / "career.sqlite").string();
    ASSERT_EQ(test::runGame({"--headless", "--level", "7", "--seconds", "0.1", "--prefs", prefs})
                  .exitCode,
              0);
    const std::string trace = (dir.path() / "free.jsonl").string();
    const auto r = test::runGame(
        {"--headless", "--scene", "FreeMode2", "--prefs", prefs, "--trace", trace, "--script",
         dir.write("probe.jsonl",
                   R"({"t":1,"probe":["pref:FreeMode","pref:FreeModeCarID"]})"
                   "\n")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(test::traceLogged(trace, "No level layout"));
    // Without this flag, a trace with no probe line would pass the loop with nothing checked.
    bool probed = false;
    for (const auto& l : test::readTrace(trace)) {
        if (l["event"] != "probe")
            continue;
        probed = true;
        EXPECT_EQ(l["values"]["pref:FreeMode"], 1);
        EXPECT_EQ(l["values"]["pref:FreeModeCarID"], 1);
    }
    EXPECT_TRUE(probed);
}

// The runner fixtures have no GamePlay in their build. Unlike a bad flag or script, which ends
// with exit code 2, this is logged and the run goes on to its 0.1 s and exits 0.
TEST_F(Runner, ASceneNotInTheBuildIsAnErrorLineAndTheGameStaysUp) {
    const std::string trace = (dir.path() / "t.jsonl").string();
    const auto r =
        test::runGame({"--headless", "--scenes", fixtures, "--scene", "GamePlay", "--seconds",
                       "0.1", "--prefs", (dir.path() / "p.sqlite").string(), "--trace", trace});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(test::traceLogged(
        trace, "Scene 'GamePlay' couldn't be loaded because it is not in the build"))
        << r.output;
}

}  // namespace
}  // namespace dd
