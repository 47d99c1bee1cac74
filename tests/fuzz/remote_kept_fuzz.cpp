// Fuzz target: whatever bytes lie in "remote_config.json", through the client's reader. A file
// it takes has a fetch time that is a real time no later than now, or none (never fetched),
// and at most the allowed keys.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/log.h"
#include "platform/remote_config/config_files.h"
#include "platform/remote_config/remote_config_client.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr double kNow = 1800000000.0;  // January 2027
    std::string why;
    const auto kept = dd::remote::parseKept(text, kNow, why);
    if (!kept) {
        dd::log::error("RemoteConfig: remote_config.json is damaged (" + why + ")");
        return 0;
    }
    if (kept->fetchTime && (!std::isfinite(*kept->fetchTime) || *kept->fetchTime < 0.0 || *kept->fetchTime > kNow)) {
        std::fprintf(stderr, "fuzz: a fetch time of %g was taken\n", *kept->fetchTime);
        std::abort();
    }
    if (!kept->fetchTime && kept->timeProblem.empty()) {
        std::fprintf(stderr, "fuzz: a fetch time was dropped without a reason\n");
        std::abort();
    }
    if (kept->values.size() > dd::remote::kMaxKeys) {
        std::fprintf(stderr, "fuzz: %zu kept keys were taken\n", kept->values.size());
        std::abort();
    }
    dd::log::info("RemoteConfig::Remote data loaded and ready (last fetch time " +
                  dd::remote::formatTime(kept->fetchTime.value_or(0.0)) + ").");
    for (const auto& [key, value] : kept->values)
        dd::log::info("RemoteConfig::Getting Remote Value for Key: " + key + " Value:" + value);
    if (!kept->timeProblem.empty())
        dd::log::error("RemoteConfig: remote_config.json: " + kept->timeProblem);
    return 0;
}
