// Reading the shipped town's template (scenes/prefabs/Town.json, megabytes of generated JSON):
// the scene loader's own reader beside nlohmann's, which it stands in for. Megabytes per CPU
// second of each; a reader that gave up on the game's own files and left them to nlohmann
// would show here as the same figure for both.
//   build/default/bench/bench_scene_parse
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/json_document.h"
#include "platform/base/json_text.h"

namespace {

const std::string& townText() {
    static const std::string text = [] {
        std::string reason;
        const auto read = dd::json_text::readFile(
            std::string(DEPOTDRIVE_SOURCE_DIR) + "/scenes/prefabs/Town.json", reason);
        return read ? *read : std::string();
    }();
    return text;
}

template <class Parse>
void timeParse(benchmark::State& state, Parse&& parse) {
    const std::string& text = townText();
    if (text.empty()) {
        state.SkipWithError("scenes/prefabs/Town.json cannot be read");
        return;
    }
    std::string error;
    for (auto _ : state) {
        const auto parsed = parse(text, /*comments=*/true, error);
        if (!parsed) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["MB_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

void BM_TownTemplateRead(benchmark::State& state) {
    timeParse(state, dd::json_text::Document::parse);
}
BENCHMARK(BM_TownTemplateRead)->Unit(benchmark::kMillisecond);

void BM_TownTemplateReadByNlohmann(benchmark::State& state) {
    timeParse(state, dd::json_text::parse);
}
BENCHMARK(BM_TownTemplateReadByNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
