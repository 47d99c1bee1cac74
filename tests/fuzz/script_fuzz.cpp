// Fuzz target: a script file through the headless runner's parser. A bad line must end as one
// error naming the file and the line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/script.h"
#include "platform/base/log.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    static const std::string file = std::string(dd::fuzz::scratchDir()) + "/script.jsonl";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    if (!dd::app::loadScript(file, error)) {
        if (error.rfind(file, 0) != 0) {
            std::fprintf(stderr, "fuzz: the error does not start with the file name: %s\n", error.c_str());
            std::abort();
        }
        dd::log::error(error);
    }
    return 0;
}
