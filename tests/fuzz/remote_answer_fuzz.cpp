// Fuzz target: a remote-configuration server's answer body through the client's parser. An
// answer it takes must hold at most the allowed keys, and what the client keeps of it must
// read back from "remote_config.json" exactly as it was.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/log.h"
#include "platform/remote_config/config_files.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto values = dd::remote::parseAnswer(body, why);
    if (!values) {
        dd::log::info("RemoteConfig: " + why);
        return 0;
    }
    if (values->size() > dd::remote::kMaxKeys) {
        std::fprintf(stderr, "fuzz: an answer of %zu keys was taken\n", values->size());
        std::abort();
    }
    for (const auto& [key, text] : *values)
        dd::log::info("RemoteConfig::Getting Remote Value for Key: " + key + " Value:" + text);
    const auto kept = dd::remote::parseKept(dd::remote::keptText(*values, 1000.0), 2000.0, why);
    if (!kept || kept->values != *values || kept->fetchTime != 1000.0) {
        std::fprintf(stderr, "fuzz: kept values do not read back: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
