// Where the game's log goes and what standard error shows: the log file in the state folder
// ($XDG_STATE_HOME/depotdrive/, else ~/.local/state/depotdrive/) keeps every line, as the
// trace does; standard error shows errors only unless --verbose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace dd {
namespace {

// A file that can't be opened gives an empty string, so a missing log shows up as failed searches
// in the test.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogLocation : public ::testing::Test {
  protected:
    // Both variables are saved before the test changes them, because setenv acts on the whole test
    // process and would reach later tests.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            oldState_ = old;
        if (const char* old = std::getenv("HOME"))
            oldHome_ = old;
        // With no XDG_STATE_HOME the log path is built from HOME, so this keeps the default case
        // inside the temporary folder.
        setenv("HOME", (dir.path() / "home").string().c_str(), 1);
    }
    void TearDown() override {
        // An empty saved value stands for "was not set", so the variable is removed, not set to an
        // empty string.
        oldState_.empty() ? unsetenv("XDG_STATE_HOME") : setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
        setenv("HOME", oldHome_.c_str(), 1);
    }
    // Each call passes the same store and trace paths; a test reads the trace before it runs the
    // game again.
    test::RunResult run(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--seconds", "0.2", "--prefs",
                                         (dir.path() / "p.sqlite").string(), "--trace",
                                         (dir.path() / "trace.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args);
    }
    test::TempDir dir;

  private:
    std::string oldState_, oldHome_;
};

TEST_F(LogLocation, TheLogFileIsInTheStateFolderWithEveryLineTheTraceHas) {
    struct Case {
        const char* name;
        bool xdgSet;
        const char* folder;  // under the temporary folder
    };
    for (const Case& c : {Case{"XDG_STATE_HOME", true, "state/depotdrive"},
                          Case{"home default", false, "home/.local/state/depotdrive"}}) {
        SCOPED_TRACE(c.name);
        // The second case has to unset the variable, since the first left it pointing at the
        // "state" folder.
        c.xdgSet ? setenv("XDG_STATE_HOME", (dir.path() / "state").string().c_str(), 1)
                 : unsetenv("XDG_STATE_HOME");
        const auto r = run();
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string log = readAll(dir.path() / c.folder / "depotdrive.log");
        int infoLines = 0;
        for (const auto& line : test::readTrace((dir.path() / "trace.jsonl").string())) {
            if (line["event"] != "log")
                continue;
            infoLines += line["level"] == "info";
            // This is a substring search: it proves the text is in the log, not its order, level
            // or count.
            EXPECT_NE(log.find(line["text"].get<std::string>()), std::string::npos)
                << line.dump();
        }
        // Without at least one info line, finding no "[info]" in the output below would prove
        // nothing.
        EXPECT_GT(infoLines, 0);
        // Standard error: no info lines unless asked for.
        EXPECT_EQ(r.output.find("[info]"), std::string::npos) << r.output;
        EXPECT_NE(run({"--verbose"}).output.find("[info]"), std::string::npos);
    }
}

}  // namespace
}  // namespace dd
