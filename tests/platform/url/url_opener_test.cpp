// The URL opener: only http(s) addresses, handed to the desktop's opener as one argument of a
// program started directly, so shell syntax in an address stays text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/frame/engine.h"
#include "platform/url/url_opener.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Checks which addresses count as web addresses and how an accepted one reaches the program that
// opens it. Some tests put a recording script first on PATH, call openInBrowser() and read back
// the arguments the script received. The last test replaces the engine's opener with a callback,
// so no program is started there. Refusals are checked through the log as well as through the
// absence of a launch.
TEST(UrlOpener, OnlyWebAddressesAreAccepted) {
    struct Case {
        const char* address;
        bool web;
    };
    for (const Case c :
         {Case{"https://depotdrive.example.com/privacy", true}, Case{"HTTP://example.com", true},
          Case{"http://example.com/a?b=1&c=$(id);d", true}, Case{"https://", false},
          Case{"https:///etc/passwd", false}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"--help", false},
          Case{"ftp://example.com", false}, Case{"https://example.com/a b", false},
          Case{"https://example.com/\n", false}, Case{"", false}}) {
        EXPECT_EQ(url::isWebAddress(c.address), c.web) << c.address;
    }
    EXPECT_EQ(url::openerCommand("https://x.example.com/"),
              (std::vector<std::string>{"xdg-open", "https://x.example.com/"}));
}

// A stand-in for xdg-open first on PATH, recording each argument on its own line.
class FakeOpener {
  public:
    FakeOpener() {
        const fs::path bin = dir_.path() / "bin";
        fs::create_directories(bin);
        const fs::path script = bin / "xdg-open";
        // The script writes to args.tmp and then renames it, so args() can't see a half-written
        // file. The temporary stream closes at the end of this statement, before anything runs the
        // script.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (dir_.path() / "args.tmp").string() << "'\nmv '"
                              << (dir_.path() / "args.tmp").string() << "' '"
                              << (dir_.path() / "args").string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        // The old value is copied because setenv() may invalidate the pointer that getenv()
        // returned.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    /// The arguments it was started with, waiting up to 5 s; empty if it never ran.
    std::vector<std::string> args() const {
        const fs::path file = dir_.path() / "args";
        // 500 waits of 10 ms make the 5 s limit; the opener runs as its own process, so its file
        // can appear after openInBrowser() returns.
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    const fs::path& dir() const { return dir_.path(); }

  private:
    test::TempDir dir_;
    std::string oldPath_;
};

TEST(UrlOpener, TheAddressReachesTheOpenerAsOneArgumentAndNoShellReadsIt) {
    FakeOpener opener;
    const std::string marker = (opener.dir() / "ran").string();
    // ${IFS} takes the place of a space, which isWebAddress() would refuse; a shell would expand
    // it and create the marker file.
    const std::string address =
        "https://example.com/a;touch${IFS}" + marker + "&b='$(touch${IFS}" + marker + ")'|`id`";
    ASSERT_TRUE(url::isWebAddress(address));
    ASSERT_TRUE(url::openInBrowser(address));
    // This comparison comes before the marker check because args() waits until the opener has run.
    EXPECT_EQ(opener.args(), std::vector<std::string>{address});
    EXPECT_FALSE(fs::exists(marker)) << "a shell ran part of the address";
}

TEST(UrlOpener, AnythingButAWebAddressIsRefusedWithALogLine) {
    FakeOpener opener;
    test::EngineFixture fx;  // keeps the log
    EXPECT_FALSE(url::openInBrowser("file:///etc/passwd"));
    EXPECT_FALSE(url::openInBrowser("--version"));
    // Gives an opener started by mistake time to leave its file, without the full wait of args().
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opener.dir() / "args")) << "the opener must not start";
    ASSERT_EQ(fx.logLines().size(), 2u);
    EXPECT_EQ(fx.logLines()[0],
              "error: Refused to open \"file:///etc/passwd\": only http and https addresses are "
              "opened");
}

TEST(UrlOpener, TheEngineTracesWebAddressesAndRefusesTheRest) {
    test::EngineFixture fx;
    std::vector<std::string> opened;
    fx.engine().setUrlOpener([&](const std::string& u) { opened.push_back(u); });
    // The refused address must not reach the callback, so the list later holds one entry.
    fx.engine().openUrl("mailto:someone@example.com");
    fx.engine().openUrl("https://depotdrive.example.com/terms");
    EXPECT_EQ(opened, std::vector<std::string>{"https://depotdrive.example.com/terms"});
    ASSERT_FALSE(fx.logLines().empty());
    EXPECT_NE(fx.logLines()[0].find("Refused to open \"mailto:"), std::string::npos);
}

}  // namespace
}  // namespace dd
