// How the free-mode town scales, headless and in-process, with the truck loader driving as in
// bench_town_scene: the town as shipped (5 × 5 junctions, 25 AI cars) beside the same town with
// 200 AI cars and a 12 × 12 town generated from the same plan. For each: milliseconds to load
// "FreeMode2" (through its first frame) and microseconds of CPU per physics step; then the
// ratios to the town as shipped.
//   build/default/bench/bench_town_scaling
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gameplay/game_play.h"
#include "gameplay/ui_manager.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/physics/physics_system.h"
#include "tools/town/plan.h"
#include "tools/town/scene.h"
#include "vehicle/vehicle_control.h"

using namespace dd::vehicle;
using namespace dd::gameplay;

namespace {

namespace fs = std::filesystem;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the game's scenes under `dir`, the town plan grown to n × n junctions (the edge
// as T-junctions and corners, the inside as the plan has it, plain four-arm crossings beyond)
// and the generated scenes written again. Empty on failure, with `error` set.
fs::path grownTown(const fs::path& dir, int n, std::string& error) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(DEPOTDRIVE_SOURCE_DIR) / "scenes", dir / "scenes", fs::copy_options::recursive);
    const fs::path planFile = dir / "scenes" / "town_plan.json";
    auto plan = dd::json_text::parse(readText(planFile), true, error);
    if (!plan)
        return {};
    const auto& rows = (*plan)["junctions"];
    const int oldRows = static_cast<int>(rows.size());
    nlohmann::json grown = nlohmann::json::array();
    for (int r = 0; r < n; ++r) {  // listed from the north edge down
        std::string line;
        for (int c = 0; c < n; ++c) {
            const bool edgeRow = r == 0 || r == n - 1, edgeColumn = c == 0 || c == n - 1;
            const int fromSouth = n - 1 - r;
            std::string kind = edgeRow && edgeColumn ? "B" : edgeRow || edgeColumn ? "T" : "+";
            if (!edgeRow && !edgeColumn && fromSouth < oldRows - 1 && c < oldRows - 1) {
                std::istringstream old(rows[static_cast<std::size_t>(oldRows - 1 - fromSouth)].get<std::string>());
                for (int k = 0; k <= c; ++k)
                    old >> kind;
            }
            line += (c ? " " : "") + kind;
        }
        grown.push_back(line);
    }
    (*plan)["junctions"] = grown;
    (*plan)["grid"]["columns"] = n;
    (*plan)["grid"]["rows"] = n;
    std::ofstream(planFile) << plan->dump(1);
    const auto loaded = town::loadPlan(planFile.string(), error);
    if (!loaded)
        return {};
    for (const auto& [path, text] : town::generateScenes(*loaded, dir / "scenes", loaded->traffic))
        std::ofstream(dir / "scenes" / path, std::ios::binary) << text;
    return dir / "scenes";
}

// A copy of the game's scenes whose free-mode traffic keeps `cars` AI cars.
fs::path moreCars(const fs::path& dir, int cars) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(DEPOTDRIVE_SOURCE_DIR) / "scenes", dir / "scenes", fs::copy_options::recursive);
    const fs::path scene = dir / "scenes" / "FreeMode2.json";
    std::string text = readText(scene);
    const std::string from = "\"population\":25";
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), "\"population\":" + std::to_string(cars));
    std::ofstream(scene, std::ios::binary) << text;
    return dir / "scenes";
}

struct Figures {
    double loadMs = 0.0;
    double usPerStep = 0.0;
};

// Loads free mode from `scenes` and drives the truck loader off the depot's gate again and
// again for `seconds` of game time.
std::optional<Figures> drive(const fs::path& scenes, double seconds) {
    dd::EngineOptions o;
    o.scenesDir = scenes.string();
    o.prefsFile = (fs::temp_directory_path() / "dd_bench_town_scaling.sqlite").string();
    o.seed = 1;
    fs::remove(o.prefsFile);
    {
        dd::PreferenceStore prefs(o.prefsFile);
        prefs.setInt("FreeMode", 1);
        prefs.setInt("FreeModeCarID", 1);
    }
    dd::Engine engine(o);
    Figures f;
    const double l0 = cpuSeconds();
    if (!engine.scenes().loadNow("FreeMode2"))
        return std::nullopt;
    engine.frame(1.0 / 60.0);
    f.loadMs = (cpuSeconds() - l0) * 1e3;
    VehicleControl* truck = GamePlay::vehicleControl(engine);
    if (!truck)
        return std::nullopt;
    const dd::ObjectRef body = truck->gameObject().ref();
    UIManager::gear = 1;
    UIManager::race = 1.0f;
    const glm::vec3 gate{75.0f, 1.35f, 591.0f};
    const glm::quat east = dd::math::fromEuler({0.0f, 90.0f, 0.0f});
    dd::physics::PhysicsWorld& world = engine.physics().world();
    for (int i = 0; i < 60; ++i)
        engine.frame(1.0 / 60.0);
    const std::uint64_t s0 = world.stepCount();
    const double c0 = cpuSeconds();
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 1; i <= frames; ++i) {
        engine.frame(1.0 / 60.0);
        if (i % (8 * 60) == 0 && body)
            engine.place(*body.get(), gate, east);
    }
    const double cpu = cpuSeconds() - c0;
    f.usPerStep = cpu * 1e6 / static_cast<double>(std::max<std::uint64_t>(world.stepCount() - s0, 1));
    return f;
}

void BM_TownScaling(benchmark::State& state) {
    dd::log::setStderr(false);
    const fs::path work = fs::temp_directory_path() / "dd_bench_town_scaling";
    std::string error;
    const fs::path big = grownTown(work / "12x12", 12, error);
    if (big.empty()) {
        state.SkipWithError(("the 12 x 12 town was not made: " + error).c_str());
        return;
    }
    const fs::path crowded = moreCars(work / "200cars", 200);
    constexpr double kSeconds = 60.0;
    for (auto _ : state) {
        const auto shipped = drive(fs::path(DEPOTDRIVE_SOURCE_DIR) / "scenes", kSeconds);
        const auto cars = drive(crowded, kSeconds);
        const auto town = drive(big, kSeconds);
        if (!shipped || !cars || !town) {
            state.SkipWithError("a town did not load or had no truck");
            return;
        }
        state.counters["load_ms_5x5"] = shipped->loadMs;
        state.counters["load_ms_12x12"] = town->loadMs;
        state.counters["us_per_step_25_cars"] = shipped->usPerStep;
        state.counters["us_per_step_200_cars"] = cars->usPerStep;
        state.counters["us_per_step_12x12"] = town->usPerStep;
        state.counters["cars_200_over_25"] = cars->usPerStep / shipped->usPerStep;
        state.counters["town_12x12_over_5x5"] = town->usPerStep / shipped->usPerStep;
    }
}
BENCHMARK(BM_TownScaling)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
