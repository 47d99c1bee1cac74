// Fuzz target: whatever bytes lie in "ads.json", through the ad service's reader. A bad file is
// one error naming it; a configuration it takes keeps every value in its range.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ads/ad_config.h"
#include "platform/base/log.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz: a configuration was taken with %s\n", what);
        std::abort();
    }
}

bool inRange(double v, double max) {
    return std::isfinite(v) && v >= 0.0 && v <= max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    // The first byte picks the runner, which picks autoClose's default.
    const bool headless = size > 0 && (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    std::string error;
    const auto config = dd::ads::parseAdConfig(text, "ads.json", headless, error);
    if (!config) {
        if (error.rfind("ads.json: field \"", 0) != 0) {
            std::fprintf(stderr, "fuzz: the error does not name the file and the field: %s\n", error.c_str());
            std::abort();
        }
        dd::log::error("Ads: " + error + "; every unit fills after 0.5 s instead");
        return 0;
    }
    for (const auto& [name, state] : config->adapters)
        expect((state == 0 || state == 1) && !name.empty() && name.size() <= 128, "an adapter out of range");
    expect(config->adapters.size() <= 32 && config->units.size() <= 256, "too many adapters or units");
    expect(!config->autoClose || inRange(*config->autoClose, 600.0), "autoClose out of range");
    expect(inRange(config->closeDelay, 600.0) && inRange(config->rewardedLength, 600.0), "a duration out of range");
    for (const auto* unit : {&config->defaults}) {
        expect(inRange(unit->latency, 60.0) && inRange(unit->fillRate, 1.0), "a unit out of range");
    }
    for (const auto& [id, unit] : config->units) {
        expect(!id.empty() && id.size() <= 128, "a unit id out of range");
        expect(inRange(unit.latency, 60.0) && inRange(unit.fillRate, 1.0), "a unit out of range");
        dd::log::info("Ads: unit " + id + " fails with " + unit.error);
    }
    // What the overlay does with them: whole seconds of countdown.
    (void)static_cast<int>(std::ceil(config->closeDelay));
    (void)static_cast<int>(std::ceil(config->rewardedLength));
    return 0;
}
