/*
 * Gives the fuzz targets their shared set-up: log lines checked and traced, and a scratch folder
 * for files. Each part is set up on its first call and kept for the whole process, so a target can
 * ask again on every input. The folder is removed at normal exit.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/base/utf8.h"
#include "tests/fuzz/fuzz_target.h"

namespace dd::fuzz {

void traceEveryLogLine() {
    // The static's initialiser runs once, so repeated calls do not stack up more sinks.
    static const bool done = [] {
        log::setStderr(false);
        log::addSink([](log::Level, std::string_view text) {
            if (!utf8::valid(text)) {
                std::fprintf(stderr, "fuzz: a log sink was handed a line that is not UTF-8\n");
                std::abort();
            }
        });
        // A trace of its own on a clock that stays at 0: most targets run without an engine.
        static const Clock clock;
        // Static like the clock it refers to, and declared after it, so the clock is destroyed
        // later.
        static Trace trace(clock);
        trace.open("/dev/null");
        trace.recordLog();
        return true;
    }();
    (void)done;
}

namespace {
std::string g_scratch;
void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}
}  // namespace

const char* scratchDir() {
    if (g_scratch.empty()) {
        namespace fs = std::filesystem;
        fs::path base;
        std::error_code ec;
        if (const char* env = std::getenv("DEPOTDRIVE_FUZZ_DIR"); env && *env)
            base = env;
        else if (fs::is_directory("/dev/shm", ec))
            base = "/dev/shm";
        else
            base = fs::temp_directory_path();
        // mkdtemp replaces the six X's in place, so afterwards this string holds the real path.
        std::string pattern = (base / "depotdrive-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        g_scratch = pattern;
        // Registered after g_scratch was constructed, so it runs before that string is destroyed.
        // An abort skips it and leaves the folder behind.
        std::atexit(removeScratch);
    }
    return g_scratch.c_str();
}

}  // namespace dd::fuzz
