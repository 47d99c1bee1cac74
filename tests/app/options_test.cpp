// The command line: --help describes every flag on one line of its group, and each flag it
// names is one the parser takes; --version prints the project's version.
#include <gtest/gtest.h>

#include <sstream>

#include "app/options.h"
#include "tests/support/test_support.h"

namespace dd::app {
namespace {

TEST(Options, HelpHasOneShortLineForEachFlagAndTheParserTakesThem) {
    std::istringstream help(usage());
    int flags = 0, groups = 0;
    for (std::string line; std::getline(help, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        groups += !line.empty() && line.back() == ':';
        if (line.rfind("  --", 0) != 0)
            continue;
        ++flags;
        // "  --flag VALUE   what it does": the flag, and a value when the line shows one.
        std::istringstream words(line);
        std::string flag, second;
        words >> flag >> second;
        if (!flag.empty() && flag.back() == ',')
            flag.pop_back();  // "--help, -h"
        std::vector<std::string> args = {flag};
        const bool takesValue = !second.empty() && std::isupper(static_cast<unsigned char>(second[0]));
        if (takesValue)
            args.push_back(flag == "--level"   ? "3"
                           : flag == "--scene" ? "MainMenu"
                           : flag == "--hands" ? "keys"
                                               : "1");
        // Flags that qualify another one come with it.
        if (flag == "--at")
            args.insert(args.end(), {"--screenshot", "a.png"});
        if (flag == "--hands")
            args.push_back("--autopilot");
        std::string error;
        EXPECT_TRUE(parseOptions(args, error).has_value()) << line << ": " << error;
    }
    EXPECT_EQ(flags, 20);
    EXPECT_EQ(groups, 3);
}

TEST(Options, VersionIsTheProjectsAndUnknownFlagsExitWith2) {
    const auto version = test::runGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, versionLine() + "\n");
    EXPECT_EQ(versionLine(), std::string("depotdrive ") + DEPOTDRIVE_TEST_VERSION);
    const auto unknown = test::runGame({"--versoin"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("unknown flag --versoin"), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("depotdrive --help"), std::string::npos) << unknown.output;
}

}  // namespace
}  // namespace dd::app
