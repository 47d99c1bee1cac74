// The town's career scene "GamePlay" (level 3, the truck loader driving off with the
// accelerator held): how long the scene takes to load, how many game seconds a wall second
// runs headless, and frames per second at 1280 × 720 in a window with 1, 2 and 4 llvmpipe
// threads beside the one-draw floor of the same frames. Run the window figure under Xvfb with
// Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/default/bench/bench_town_scene
//
// What is played, headless: "FreeMode2" and "GamePlay" with the objective closed and the truck
// loader driving (put back at its start every 8 game seconds, so it never stands against a
// wall), with the town's traffic:
//   BM_TownPlayed   in-process, game seconds per CPU second and microseconds per physics step,
//                   beside the floor: Bullet alone stepping a dump of the same world over the
//                   same steps (bench_bullet_floor, run from here), and the ratio game / floor;
//   BM_TownProcess  the whole game process (depotdrive --headless with a script that drives the
//                   same way), game seconds per CPU second of the process, start-up included;
//   BM_AutopilotProcess  the same processes with the autopilot driving beside the script, and
//                   the ratio of their CPU per game second (what the autopilot costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gameplay/ui_manager.h"
#include "platform/audio/audio.h"
#include "platform/frame/engine.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/base/preference_store.h"
#include "bench/bench_window.h"
#include "bench/render_floor.h"
#include "bench/world_dump.h"
#include "gameplay/game_play.h"
#include "gameplay/vehicle_link.h"
#include "vehicle/vehicle_camera.h"
#include "platform/physics/physics_system.h"
#include "vehicle/vehicle_control.h"
#include "platform/window/window_system.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace {

// One store per run: a benchmark of another checkout running at the same time would otherwise
// set the level under this one's feet.
std::string prefsFile() {
    const auto file = std::filesystem::temp_directory_path() /
                      ("dd_bench_town_" + std::to_string(getpid()) + ".sqlite");
    {
        dd::PreferenceStore prefs(file.string());
        prefs.setInt("FreeMode", 0);
        prefs.setInt("LevelID", 3);
    }
    return file.string();
}

// Clutch, gear 1 and the accelerator held, as the HUD's buttons leave them.
void holdAccelerator() {
    UIManager::gear = 1;
    UIManager::race = 1.0f;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loading "GamePlay" again and again, as a player goes from level to level: CPU milliseconds
// of the load itself (reading the files, building the objects, clearing the scene before)
// and of the first frame after it (the starts: level layout, vehicle, HUD, the town's batches).
void BM_TownLoad(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::EngineOptions o;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    double loadSeconds = 0.0, frameSeconds = 0.0;
    for (auto _ : state) {
        const double t0 = processSeconds();
        if (!engine.scenes().loadNow("GamePlay")) {
            state.SkipWithError("GamePlay did not load");
            return;
        }
        const double t1 = processSeconds();
        engine.frame(1.0 / 60.0);
        loadSeconds += t1 - t0;
        frameSeconds += processSeconds() - t1;
    }
    const auto loads =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto perLoad = [&](double seconds) { return seconds * 1e3 / loads; };
    state.counters["load_cpu_ms"] = perLoad(loadSeconds);
    state.counters["first_frame_cpu_ms"] = perLoad(frameSeconds);
}
BENCHMARK(BM_TownLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_TownHeadless(benchmark::State& state) {
    dd::log::setStderr(false);
    dd::EngineOptions o;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    if (!engine.scenes().loadNow("GamePlay")) {
        state.SkipWithError("GamePlay did not load");
        return;
    }
    engine.frame(1.0 / 60.0);
    holdAccelerator();
    constexpr int kFrames = 600;  // ten game seconds a round
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i)
            engine.frame(1.0 / 60.0);
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TownHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Frames as played, timed beside their one-draw floor (bench/render_floor.h); the argument
// pins llvmpipe's rasterizer threads (two is a phone's budget).
// The frames with llvmpipe on `threads` threads, the camera in view `view` (0 the chase view,
// 1 the driver's seat: VehicleCamera::Switch).
void timeTownFrames(benchmark::State& state, int threads, int view) {
    auto win = dd::bench::openWindow(state, threads);
    if (!win)
        return;
    dd::EngineOptions o;
    o.headless = false;
    o.prefsFile = prefsFile();
    dd::Engine engine(o);
    engine.audio().openDevice(true);
    auto& system = static_cast<dd::WindowSystem&>(
        engine.addSystem(std::make_unique<dd::WindowSystem>(engine, std::move(win))));
    if (!system.ok() || !engine.scenes().loadNow("GamePlay")) {
        state.SkipWithError("renderer or GamePlay missing");
        return;
    }
    engine.frame(1.0 / 60.0);
    // Driving: the objective read and closed, the truck rolling.
    if (dd::GameObject* objective = engine.world().findByPath("/Canvas/ObjectiveDialog"))
        objective->setActive(false);
    holdAccelerator();
    for (int i = 0; i < view; ++i) {
        if (VehicleCamera* camera = dd::gameplay::mainCamera(engine))
            camera->CameraSwitch();
    }
    for (int i = 0; i < 120; ++i)
        engine.frame(1.0 / 60.0);
    dd::bench::timeFramesBesideFloor(state, system, [&] { engine.frame(1.0 / 60.0); });
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = system.stats().triangles;
}

void BM_TownRender(benchmark::State& state) {
    timeTownFrames(state, static_cast<int>(state.range(0)), 0);
}
// From the driver's seat, where both mirrors' glass is in sight and shows the road behind.
void BM_TownRenderCab(benchmark::State& state) {
    timeTownFrames(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_TownRenderCab)
    ->ArgName("lp_threads")
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();
BENCHMARK(BM_TownRender)
    ->ArgName("lp_threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseManualTime();

// The scenes as played: free mode opens with the truck loader, the career at level 3 with it.
const char* const kPlayedScenes[] = {"FreeMode2", "GamePlay"};
constexpr double kPutBackEvery = 8.0;  // game seconds
// The depot's gate, facing east down the top road: eight seconds of clear road ahead.
const glm::vec3 kDepot{75.0f, 1.35f, 591.0f};
const glm::quat kDepotFacing = dd::math::fromEuler({0.0f, 90.0f, 0.0f});

std::string playedPrefs(int scene) {
    const auto file = std::filesystem::temp_directory_path() / "dd_bench_town_played.sqlite";
    std::filesystem::remove(file);
    dd::PreferenceStore prefs(file.string());
    prefs.setInt("FreeMode", scene == 0 ? 1 : 0);
    prefs.setInt("FreeModeCarID", 1);
    prefs.setInt("LevelID", 3);
    return file.string();
}

// The floor's microseconds per step for a dump, or nullopt if the program did not answer.
std::optional<double> runFloor(const std::string& dumpFile) {
    const std::string command = std::string("'") + BULLET_FLOOR_PATH + "' '" + dumpFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char line[256] = {};
    std::optional<double> us;
    while (std::fgets(line, sizeof line, pipe)) {
        if (const char* at = std::strstr(line, "floor_us_per_step "))
            us = std::atof(at + std::strlen("floor_us_per_step "));
    }
    pclose(pipe);
    return us;
}

void BM_TownPlayed(benchmark::State& state) {
    dd::log::setStderr(false);
    const int scene = static_cast<int>(state.range(0));
    dd::EngineOptions o;
    o.prefsFile = playedPrefs(scene);
    o.seed = 1;
    dd::Engine engine(o);
    if (!engine.scenes().loadNow(kPlayedScenes[scene])) {
        state.SkipWithError("scene did not load");
        return;
    }
    engine.frame(1.0 / 60.0);
    if (dd::GameObject* objective = engine.world().findByPath("/Canvas/ObjectiveDialog"))
        objective->setActive(false);
    VehicleControl* truck = GamePlay::vehicleControl(engine);
    if (!truck) {
        state.SkipWithError("no truck in play");
        return;
    }
    const dd::ObjectRef body = truck->gameObject().ref();
    holdAccelerator();
    for (int i = 0; i < 60; ++i)
        engine.frame(1.0 / 60.0);

    dd::physics::PhysicsWorld& world = engine.physics().world();
    dd::bench::WorldDump dump(world);
    constexpr std::size_t kRecorded = 1500;  // thirty game seconds for the floor
    constexpr int kFrames = 600;             // ten game seconds a round
    double cpu = 0.0, sincePutBack = 0.0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        const double c0 = processSeconds();
        const std::uint64_t s0 = world.stepCount();
        for (int i = 0; i < kFrames; ++i) {
            const std::uint64_t before = world.stepCount();
            engine.frame(1.0 / 60.0);
            if (world.stepCount() != before && dump.steps() < kRecorded)
                dump.recordStep();
            sincePutBack += 1.0 / 60.0;
            if (sincePutBack >= kPutBackEvery) {
                if (!body) {
                    state.SkipWithError("the truck left play (the level ended)");
                    return;
                }
                engine.place(*body.get(), kDepot, kDepotFacing);
                sincePutBack = 0.0;
            }
        }
        steps += world.stepCount() - s0;
        cpu += processSeconds() - c0;
    }
    const double gameSeconds = static_cast<double>(steps) * 0.02;
    const double usPerStep = cpu * 1e6 / static_cast<double>(std::max<std::uint64_t>(steps, 1));
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpu;
    state.counters["us_per_step"] = usPerStep;
    const std::string dumpFile =
        (std::filesystem::temp_directory_path() / "dd_bench_town_world.json").string();
    if (!dump.write(dumpFile)) {
        state.SkipWithError("could not write the world dump");
        return;
    }
    if (const auto floor = runFloor(dumpFile)) {
        state.counters["floor_us_per_step"] = *floor;
        state.counters["game_over_floor"] = usPerStep / *floor;
    }
}
// Thirty rounds: five game minutes, inside level 3's budget of 400 s.
BENCHMARK(BM_TownPlayed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same drive as a script for the game's own headless runner.
std::string drivingScript(int seconds) {
    const auto file = std::filesystem::temp_directory_path() / "dd_bench_town_drive.jsonl";
    std::ofstream out(file);
    out << "{\"t\":0.3,\"click\":\"OK\"}\n{\"t\":0.5,\"click\":\"Clutch\"}\n"
           "{\"t\":0.7,\"click\":\"1\"}\n{\"t\":1.0,\"press\":\"Race\"}\n";
    for (int t = 8; t < seconds; t += 8)
        out << "{\"t\":" << t
            << ",\"place\":\"/Vehicles/TruckLoader\",\"position\":[75.0,1.35,591.0],\"yaw\":90}\n";
    return file.string();
}

// CPU seconds (user and system) of one headless game process with these arguments after the
// binary; nullopt if it did not run to its end.
std::optional<double> processCpu(std::vector<std::string> args) {
    args.insert(args.begin(), {DEPOTDRIVE_BIN_PATH, "--headless"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::vector<std::string> sceneArgs(int scene) {
    if (scene == 0)
        return {"--scene", "FreeMode2"};
    return {"--level", "3"};
}

// The script's drive of `scene` for `seconds` game seconds, as arguments of the game.
std::vector<std::string> scriptedDrive(int scene, int seconds, const std::string& prefs) {
    std::vector<std::string> args = {"--seconds", std::to_string(seconds), "--seed", "1",
                                     "--script",  drivingScript(seconds), "--prefs", prefs};
    for (const std::string& a : sceneArgs(scene))
        args.push_back(a);
    return args;
}

void BM_TownProcess(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    constexpr int kSeconds = 120;
    const std::string prefs =
        (std::filesystem::temp_directory_path() / "dd_bench_town_process.sqlite").string();
    double cpu = 0.0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove(prefs);
        const auto used = processCpu(scriptedDrive(scene, kSeconds, prefs));
        if (!used) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        cpu += *used;
        ++runs;
    }
    state.counters["game_s_per_cpu_s_process"] = kSeconds * runs / cpu;
}
BENCHMARK(BM_TownProcess)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

// The game seconds a headless trace covers: the time of its last event.
double lastTraceTime(const std::string& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    const auto at = last.find("\"t\":");
    return at == std::string::npos ? 0.0 : std::atof(last.c_str() + at + 4);
}

// What the autopilot costs: the same scene driven by the autopilot and by the script above,
// whole processes, CPU per game second of each and their ratio. In the career level the
// autopilot closes the level and quits; the script then drives as many game seconds.
void BM_AutopilotProcess(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    constexpr int kSeconds = 120;
    const auto tmp = std::filesystem::temp_directory_path();
    const std::string prefs = (tmp / "dd_bench_autopilot_process.sqlite").string();
    const std::string trace = (tmp / "dd_bench_autopilot_process.jsonl").string();
    double autopilotCpu = 0.0, autopilotSeconds = 0.0, scriptCpu = 0.0, scriptSeconds = 0.0;
    for (auto _ : state) {
        std::filesystem::remove(prefs);
        std::vector<std::string> args = {"--autopilot", "--seconds", std::to_string(kSeconds),
                                         "--seed", "1", "--prefs", prefs, "--trace", trace};
        for (const std::string& a : sceneArgs(scene))
            args.push_back(a);
        const auto driven = processCpu(args);
        const double seconds = lastTraceTime(trace);
        if (!driven || seconds <= 1.0) {
            state.SkipWithError("the autopilot did not run to its end");
            return;
        }
        const int scripted = static_cast<int>(std::ceil(seconds));
        std::filesystem::remove(prefs);
        const auto plain = processCpu(scriptedDrive(scene, scripted, prefs));
        if (!plain) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        autopilotCpu += *driven;
        autopilotSeconds += seconds;
        scriptCpu += *plain;
        scriptSeconds += scripted;
    }
    state.counters["game_s_per_cpu_s_autopilot"] = autopilotSeconds / autopilotCpu;
    state.counters["game_s_per_cpu_s_script"] = scriptSeconds / scriptCpu;
    state.counters["autopilot_over_script"] =
        (autopilotCpu / autopilotSeconds) / (scriptCpu / scriptSeconds);
}
BENCHMARK(BM_AutopilotProcess)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
