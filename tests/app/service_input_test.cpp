// Bad input to the services through the real binary: server addresses given by flag or kept as
// a preference, the kept remote values, the ad configuration. The game plays on with its
// defaults: exit code 0, one error line naming the input, no forged log line, no signal and
// no sanitizer report, and nothing left beside the files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/base/preference_store.h"
#include "tests/support/slow_server.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

struct ServiceInput {
    const char* name;
    // Writes the case's files into the data folder; returns the arguments it adds.
    std::function<std::vector<std::string>(const fs::path& data)> setUp;
    std::string line;  ///< the one error line holds this
};

void PrintTo(const ServiceInput& input, std::ostream* out) {
    *out << input.name;
}

std::function<std::vector<std::string>(const fs::path&)> flag(std::string url) {
    return [url](const fs::path&) { return std::vector<std::string>{"--remote-config", url}; };
}

std::function<std::vector<std::string>(const fs::path&)> preference(std::string url) {
    return [url](const fs::path& data) {
        PreferenceStore(data / "p.sqlite").setString("RemoteConfigURL", url);
        return std::vector<std::string>{};
    };
}

std::function<std::vector<std::string>(const fs::path&)> file(std::string name, std::string text) {
    return [name, text](const fs::path& data) {
        std::ofstream(data / name, std::ios::binary) << text;
        return std::vector<std::string>{};
    };
}

std::vector<std::string> lines(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class ServiceInputRun : public ::testing::TestWithParam<ServiceInput> {
  protected:
    test::TempDir dir;
};

TEST_P(ServiceInputRun, PlaysOnWithOneLineNamingTheInput) {
    const fs::path data = dir.path();
    std::vector<std::string> args = {"--headless", "--scene", "0", "--seconds", "1",
                                     "--prefs", (data / "p.sqlite").string()};
    const auto extra = GetParam().setUp(data);
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(data))
        before.push_back(e.path().filename().string());

    const auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 0) << "(-1 is a signal)\n" << r.output.substr(0, 2000);
    int named = 0;
    for (const auto& l : lines(r.output)) {
        named += l.rfind("[error] ", 0) == 0 && l.find(GetParam().line) != std::string::npos;
        EXPECT_NE(l.rfind("[error] forged", 0), 0u) << "a forged line:\n" << r.output;
    }
    EXPECT_EQ(named, 1) << GetParam().line << "\n" << r.output.substr(0, 3000);
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    // Beside the store and its journal, only what was there and the kept remote values.
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        const bool expected = name.rfind("p.sqlite", 0) == 0 || name == "remote_config.json" ||
                              std::find(before.begin(), before.end(), name) != before.end();
        EXPECT_TRUE(expected) << "left behind: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceInputRun,
    ::testing::Values(
        ServiceInput{"AddressPortPastAnInt", flag("http://127.0.0.1:99999999999/x"),
                     "from --remote-config refused: the port must be a number from 1 to 65535"},
        ServiceInput{"AddressPortPastAnIntKept", preference("http://127.0.0.1:99999999999/x"),
                     "from the preference \"RemoteConfigURL\" refused: the port must be"},
        ServiceInput{"AddressHostOf20000Characters",
                     preference("http://" + std::string(20000, 'h') + "/x"),
                     "refused: the address is longer than 2048 characters"},
        ServiceInput{"AddressWithANewline", flag("http://example.org/x\n[error] forged"),
                     "server address \"http://example.org/x\\n[error] forged\" from --remote-config refused"},
        ServiceInput{"KeptFetchTimeInTheFuture",
                     file("remote_config.json", R"({"fetchTime": 2113000000, "values": {}})"),
                     "\"fetchTime\" 2113000000 lies in the future; counting it as never fetched"},
        ServiceInput{"KeptFetchTimePastAnyClock",
                     file("remote_config.json", R"({"fetchTime": 1e19, "values": {}})"),
                     "is not a time; counting it as never fetched"},
        ServiceInput{"KeptValuesNotStrings",
                     file("remote_config.json", R"({"fetchTime": 1, "values": {"AdIds": [1]}})"),
                     "remote_config.json is damaged (\"values\": \"AdIds\" is not a string)"},
        ServiceInput{"AdsCloseDelayPastAnInt", file("ads.json", R"({"autoClose":null,"closeDelay":1e10})"),
                     "ads.json: field \"closeDelay\": \"closeDelay\" must be a number from 0 to 600"},
        ServiceInput{"AdsRewardedLengthPastAnInt", file("ads.json", R"({"rewardedLength":1e10})"),
                     "ads.json: field \"rewardedLength\": \"rewardedLength\" must be a number from 0 to 600"},
        ServiceInput{"AdsAdapterStatePastAnInt", file("ads.json", R"({"adapters":{"HouseAds":4294967297}})"),
                     "ads.json: field \"adapters.HouseAds\": must be 0 (not ready) or 1 (ready)"},
        ServiceInput{"AdsUnitIdTooLong",
                     file("ads.json", "{\"units\":{\"" + std::string(300, 'u') + "\":{}}}"),
                     "a unit id must be 1 to 128 characters"},
        ServiceInput{"AdsFileOf100Megabytes",
                     [](const fs::path& data) {
                         std::ofstream(data / "ads.json") << "{}";
                         fs::resize_file(data / "ads.json", 100u << 20);  // sparse: costs no disk
                         return std::vector<std::string>{};
                     },
                     "ads.json: field \"(file)\": larger than 65536 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key the server sends with a newline and a forged "[error]" line in it stays on its line.
TEST(ServiceInput, AServersTextCannotForgeALogLine) {
    test::SlowServer server(test::SlowServer::Mode::Answer, 0,
                            R"({"AdIds": "x\n[error] forged", "Oops\n[error] forged": 1})");
    test::TempDir dir;
    const auto r = test::runGame({"--headless", "--verbose", "--scene", "0", "--seconds", "4", "--prefs",
                                  (dir.path() / "p.sqlite").string(), "--remote-config", server.url()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("RemoteConfig::Fetch completed successfully!"), std::string::npos) << r.output;
    for (const auto& l : lines(r.output))
        EXPECT_NE(l.rfind("[error] forged", 0), 0u) << r.output;
}

// Quitting while the server drips its headers a byte at a time: the run ends within the quit
// bound, not the request's deadline, and the fetch's lines are written.
TEST(ServiceInput, QuittingWhileTheServerDripsEndsWithinTheBound) {
    test::SlowServer drip(test::SlowServer::Mode::Headers);
    test::TempDir dir;
    const auto started = std::chrono::steady_clock::now();
    // One frame: the splash starts the fetch, and the run ends with it in flight.
    const auto r = test::runGame({"--headless", "--verbose", "--scene", "0", "--seconds", "0.0167", "--prefs",
                                  (dir.path() / "p.sqlite").string(), "--remote-config", drip.url()});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(took, 4.0) << "the request's deadline is 5 s";
    EXPECT_NE(r.output.find("RemoteConfig::Fetch canceled."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the game quit before the server answered"), std::string::npos) << r.output;
}

// The headless runner takes a fetch's result at a fixed frame, however long the server takes
// by the wall clock: two runs against a server that answers after 300 ms trace the same lines
// at the same frames.
TEST(ServiceInput, TheHeadlessRunnerDeliversTheFetchAtAFixedFrame) {
    test::SlowServer server(test::SlowServer::Mode::Answer, 300, R"({"AdDelay": 30})");
    auto run = [&] {
        test::TempDir dir;
        const std::string trace = (dir.path() / "t.jsonl").string();
        const auto r = test::runGame({"--headless", "--scene", "0", "--seconds", "5", "--prefs",
                                      (dir.path() / "p.sqlite").string(), "--trace", trace,
                                      "--remote-config", server.url()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> out;
        const std::regex date(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
        for (const auto& e : test::readTrace(trace))
            if (e.value("event", "") == "log" && e.value("text", "").rfind("RemoteConfig", 0) == 0)
                out.push_back(std::to_string(e.value("frame", -1)) + " " +
                              std::regex_replace(e.value("text", ""), date, "DATE"));
        return out;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    EXPECT_NE(std::find(first.begin(), first.end(), "2 RemoteConfig::Fetch completed successfully!"), first.end())
        << ::testing::PrintToString(first);
}

}  // namespace
}  // namespace dd
