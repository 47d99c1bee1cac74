// depotdrive: the game. With --headless it runs without a window for tests and automation.
#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/windowed_runner.h"
#include "platform/base/log.h"

int main(int argc, char** argv) {
    using namespace dd::app;
    // Skips the program name, which `parseOptions` does not expect.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    // A bad command line exits with 2 and writes to stderr; requested help exits with 0 and goes
    // to stdout.
    if (!options) {
        std::fprintf(stderr, "depotdrive: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (options->help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    // Comes after both early returns, so neither help nor a bad flag gets here.
    openLogFile();
    if (!options->headless) {
        return runWindowed(*options);
    }
    return runHeadless(*options);
}
