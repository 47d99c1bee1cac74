// How long a player waits for the first picture: the game started as a player starts it
// (windowed, the splash first), timed from just before exec to its log line "First frame
// shown", then stopped; nine starts, their median. Run under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/default/bench/bench_startup_time
// Mesa keeps compiled shaders in ~/.cache/mesa_shader_cache, so every run but the very first
// after an install or a driver update finds them there, as a player's would.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts the game with `args`, returns the seconds until it logs its first frame shown (or a
// negative number when it exits first), and stops it.
double secondsToFirstFrame(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1.0;
    if (spawned == 0) {
        std::string seen;
        char buf[4096];
        ssize_t n = 0;
        while ((n = read(out[0], buf, sizeof buf)) > 0) {
            seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find("First frame shown") != std::string::npos) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count();
                break;
            }
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return seconds;
}

// Starts the game with `extra` arguments (none: the splash first, as a player starts it).
void firstFrame(benchmark::State& state, const std::vector<std::string>& extra) {
    const std::string prefs =
        (std::filesystem::temp_directory_path() /
         ("dd_bench_startup_" + std::to_string(getpid()) + ".sqlite"))
            .string();
    // DEPOTDRIVE_GAME names another build's game to time (one built before a change, say);
    // --verbose puts the info lines on stderr, where the first frame's is looked for.
    const char* other = std::getenv("DEPOTDRIVE_GAME");
    std::vector<std::string> args = {other != nullptr ? other : DEPOTDRIVE_BIN_PATH, "--prefs",
                                     prefs, "--seconds", "5", "--verbose"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (auto _ : state) {
        const double s = secondsToFirstFrame(args);
        if (s < 0.0) {
            state.SkipWithError("the game showed no frame (no display? run under xvfb-run)");
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_FirstFrameShown(benchmark::State& state) {
    firstFrame(state, {});
}

// Straight into the first career level, the town and its truck.
void BM_FirstFrameShownLevel1(benchmark::State& state) {
    firstFrame(state, {"--level", "1"});
}

BENCHMARK(BM_FirstFrameShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();
BENCHMARK(BM_FirstFrameShownLevel1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
