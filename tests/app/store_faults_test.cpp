// The preference store's faults through the real binary: a disk that fills up during play, and
// two copies of the game on one data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game in a child with the data folder `data` (its state and cache inside) and, when
// `fileSizeCap` is set, a cap on the size of every file it writes: a write past it fails with EFBIG
// as on a full disk (the signal that would end the process is ignored). Its output goes to
// `output`.
pid_t startGame(const std::vector<std::string>& args, const fs::path& data, const fs::path& output,
                rlim_t fileSizeCap = RLIM_INFINITY) {
    const std::string binary = test::gameBinary();
    const pid_t child = fork();
    if (child != 0)
        return child;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Its log and cache beside it, so the cap meets only this run's files.
    setenv("XDG_STATE_HOME", (data / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (data / "cache").c_str(), 1);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{fileSizeCap, fileSizeCap};
    setrlimit(RLIMIT_FSIZE, &cap);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
}

int waitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A store whose journal already holds several commits, as a game killed mid-session leaves it:
// the next write lands far into the journal, past a small file-size cap.
void storeWithAFullJournal(const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        PreferenceStore store(file);
        for (int i = 0; i < 12; ++i)
            store.setString("Note" + std::to_string(i), std::string(3000, 'n'));
        _exit(0);  // no close: the journal is not folded into the file
    }
    ASSERT_EQ(waitFor(child), 0);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 100'000u);
}

void copyStore(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::copy_file(from.string() + suffix, to.string() + suffix);
}

// Level 1 played by the autopilot on a disk that is full from the first write on: the level
// and the truck still pass from scene to scene and the result screen shows the result, exactly
// as on a disk with room, apart from the one line that says progress is no longer saved.
TEST(FullDisk, TheLevelPlaysOnAsWithRoomAndTheStoreKeepsWhatWasSaved) {
    test::TempDir dir;
    storeWithAFullJournal(dir.path() / "start.sqlite");
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path folder = dir.path() / (run == 0 ? "room" : "full");
        const fs::path prefs = folder / "prefs.sqlite";
        copyStore(dir.path() / "start.sqlite", prefs);
        const fs::path trace = folder / "trace.jsonl";
        const pid_t game =
            startGame({"--headless", "--autopilot", "--level", "1", "--seed", "0", "--prefs",
                       prefs.string(), "--trace", trace.string()},
                      folder / "data", folder / "output.txt", run == 0 ? RLIM_INFINITY : 40 * 1024);
        ASSERT_EQ(waitFor(game), 0) << readBytes(folder / "output.txt");
        traces[run] = readBytes(trace);
    }

    // The full run's trace is the roomy one's with one error line more.
    std::istringstream full(traces[1]);
    std::string withoutTheError;
    int errors = 0;
    for (std::string line; std::getline(full, line);) {
        if (line.find("\"level\":\"error\"") != std::string::npos) {
            ++errors;
            EXPECT_NE(line.find("no longer saved"), std::string::npos) << line;
            continue;
        }
        withoutTheError += line + "\n";
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(withoutTheError, traces[0]);
    EXPECT_NE(traces[0].find(R"("key":"GameOver","value":"LevelComplete")"), std::string::npos);
    EXPECT_NE(traces[0].find(R"("event":"scene","name":"GameOver")"), std::string::npos);

    // What was saved before the disk filled is still there, intact; nothing after it.
    std::vector<std::string> lines;
    const int sink =
        log::addSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
    {
        PreferenceStore store(dir.path() / "full" / "prefs.sqlite");
        EXPECT_EQ(store.getString("Note11"), std::string(3000, 'n'));
        EXPECT_FALSE(store.hasKey("LevelID"));
    }
    log::removeSink(sink);
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_FALSE(fs::exists(dir.path() / "full" / "prefs.sqlite.damaged"));
}

// Two copies on one data folder: the second is refused while the first plays, and once the
// first is killed (no clean exit) the next one starts as usual. A copy with a store of its own
// in the same folder plays alongside, as the test suite's runs do.
TEST(TwoCopies, TheSecondOnOneDataFolderIsRefusedUntilTheFirstIsGone) {
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string scenes =
        dir.write("scenes/Demo.json", R"({ "objects": [ { "name": "A" } ] })");
    const std::vector<std::string> demo = {
        "--headless", "--scenes", fs::path(scenes).parent_path().string(), "--scene", "Demo"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = demo;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const fs::path firstTrace = dir.path() / "first.jsonl";
    const pid_t first = startGame(with({"--seconds", "1000000", "--trace", firstTrace.string()}),
                                  data, dir.path() / "first.txt");
    // The scene event comes after the store is open (and locked).
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (readBytes(firstTrace).find("\"scene\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(readBytes(firstTrace).find("\"scene\""), std::string::npos)
        << readBytes(dir.path() / "first.txt");

    auto run = [&](const std::vector<std::string>& args, const char* name) {
        const fs::path output = dir.path() / name;
        const int code = waitFor(startGame(args, data, output));
        return std::make_pair(code, readBytes(output));
    };
    const auto [secondCode, secondOutput] = run(with({"--seconds", "0.1"}), "second.txt");
    EXPECT_EQ(secondCode, 2) << secondOutput;
    EXPECT_NE(secondOutput.find("in use by another running copy of the game"), std::string::npos)
        << secondOutput;
    EXPECT_NE(secondOutput.find((data / "depotdrive" / "prefs.sqlite").string()), std::string::npos)
        << secondOutput;

    const auto [ownCode, ownOutput] =
        run(with({"--seconds", "0.1", "--prefs", (data / "depotdrive" / "own.sqlite").string()}),
            "own.txt");
    EXPECT_EQ(ownCode, 0) << ownOutput;

    kill(first, SIGKILL);
    EXPECT_EQ(waitFor(first), -1);
    const auto [nextCode, nextOutput] = run(with({"--seconds", "0.1"}), "next.txt");
    EXPECT_EQ(nextCode, 0) << nextOutput;
    EXPECT_EQ(nextOutput.find("[error]"), std::string::npos) << nextOutput;
}

}  // namespace
}  // namespace dd
