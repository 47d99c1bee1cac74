// Fuzz target: a town plan through the generator's reader. A broken plan is one error naming
// the file; a plan it takes must route every level and build its scenes without throwing.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "platform/base/log.h"
#include "tests/fuzz/fuzz_target.h"
#include "tools/town/plan.h"
#include "tools/town/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    static const std::string file = std::string(dd::fuzz::scratchDir()) + "/town_plan.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const auto plan = town::loadPlan(file, error);
    if (!plan) {
        if (error.rfind(file, 0) != 0) {
            std::fprintf(stderr, "fuzz: the error does not start with the file name: %s\n", error.c_str());
            std::abort();
        }
        dd::log::error(error);
        return 0;
    }
    try {
        for (const auto& level : plan->levels)
            (void)town::routeOf(*plan, level);
        (void)plan->spots();
        (void)town::generateScenes(*plan, DEPOTDRIVE_SOURCE_DIR "/scenes", plan->traffic);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: a plan that was taken does not build: %s\n", e.what());
        std::abort();
    }
    return 0;
}
