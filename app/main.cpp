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
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "depotdrive: %s\nTry 'depotdrive --help' for the flags.\n",
                     error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts(versionLine().c_str());
        return 0;
    }
    openLogFile(*options);
    // Without its data the game would be an empty window: say what is missing instead.
    if (!gameDataPresent(*options))
        return 2;
    if (!options->headless) {
        return runWindowed(*options);
    }
    return runHeadless(*options);
}
