// Reading and writing preferences as the game does: the signal detectors, the arrow and the
// free-mode checks read integers every physics step (about 50 a second each), so a read must
// cost no more than a look-up in memory; a write is a durable commit to the file.
// Run: build/default/bench/bench_preference_read
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/log.h"
#include "platform/base/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A store in a folder of this run's own, with the keys a career profile carries.
struct Profile {
    fs::path dir;
    std::unique_ptr<dd::PreferenceStore> store;

    Profile() {
        std::string pattern = (fs::temp_directory_path() / "dd-bench-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store = std::make_unique<dd::PreferenceStore>(dir / "prefs.sqlite");
        for (const char* key : {"FreeMode", "LevelID", "CarID", "UnlockedLevel", "SteeringMode",
                                "StartCameraView", "FreeModeCarID", "CallRU"})
            store->setInt(key, 1);
        store->setFloat("MasterVolume", 0.8f);
        store->setString("GameOver", "LevelComplete");
    }
    ~Profile() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_ReadInt(benchmark::State& state) {
    Profile profile;
    const std::string key = "FreeMode";
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.store->getInt(key));
}
BENCHMARK(BM_ReadInt);

void BM_ReadMissingKey(benchmark::State& state) {
    Profile profile;
    const std::string key = "NotThere";
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.store->getInt(key, -1));
}
BENCHMARK(BM_ReadMissingKey);

void BM_WriteInt(benchmark::State& state) {
    Profile profile;
    int value = 0;
    for (auto _ : state)
        profile.store->setInt("LevelID", ++value % 10);
}
BENCHMARK(BM_WriteInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
