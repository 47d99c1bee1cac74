// The remote-configuration client against a loopback HTTP server, and RemoteValues on it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/remote_config/config_files.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/remote_config/remote_config_client.h"
#include "services/remote_values.h"
#include "tests/support/slow_server.h"
#include "tests/support/test_support.h"

using namespace dd::services;

namespace {

using dd::remote::FailureReason;
using dd::remote::FetchStatus;
using dd::remote::RemoteConfigClient;
using dd::remote::TaskOutcome;

// A loopback server on a free port, answering GET /config with what the test sets.
class ConfigServer {
  public:
    // The handler runs on a thread of the server and reads the members when a request arrives, so
    // answer() also works after construction.
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            if (delay_ > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        // The port is bound before the thread starts, so url() is valid as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would wait for ever.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        // The order matters: stop() ends the listening loop, and join() would not return before
        // that. A std::thread destroyed while still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    // Call this before starting a fetch: the handler reads these fields on another thread without
    // a lock.
    void answer(int status, std::string body, int delayMs = 0) {
        status_ = status;
        body_ = std::move(body);
        delay_ = delayMs;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    int status_ = 200;
    std::string body_ = "{}";
    int delay_ = 0;
};

// An engine whose client talks to the test's server (or to none).
class RemoteConfig : public ::testing::Test {
  protected:
    void SetUp() override { RemoteValues::Time1ForAds.reset(); }
    std::unique_ptr<dd::Engine> makeEngine(const std::string& url) {
        dd::EngineOptions o;
        o.scenesDir = dir.path().string();
        o.prefsFile = (dir.path() / "prefs.sqlite").string();
        o.remoteConfigUrl = url;
        return std::make_unique<dd::Engine>(o);
    }
    // Fetches and waits for the task; returns its outcome and the client's information.
    std::pair<TaskOutcome, dd::remote::FetchInfo> fetch(RemoteConfigClient& client, double expiration = 60) {
        auto task = client.fetchAsync(expiration);
        client.settle();
        return {task->outcome(), client.info()};
    }
    dd::test::TempDir dir;
    ConfigServer server;
};

TEST_F(RemoteConfig, ASuccessfulFetchIsActivatedAndKeptForTheNextStart) {
    server.answer(200, R"({"AdDelay": 45, "FloorID": false, "AdIds": "a,b"})");
    {
        // The inner block destroys the first engine before the second one opens the same
        // preference file, as a real restart would.
        auto engine = makeEngine(server.url());
        auto& client = RemoteConfigClient::of(*engine);
        client.setDefaultsAsync({{"AdDelay", {"60"}}, {"OpenAd", {"true"}}});
        auto [outcome, info] = fetch(client);
        EXPECT_EQ(outcome, TaskOutcome::Completed);
        EXPECT_EQ(info.status, FetchStatus::Success);
        // Fetched values stay aside until activateAsync(): the default 60 is answered before it
        // and the fetched 45 after it.
        EXPECT_DOUBLE_EQ(client.getValue("AdDelay").asDouble(), 60.0);  // not yet activated
        client.activateAsync();
        EXPECT_DOUBLE_EQ(client.getValue("AdDelay").asDouble(), 45.0);
        EXPECT_FALSE(client.getValue("FloorID").asBool());
        EXPECT_TRUE(client.getValue("OpenAd").asBool());  // the default stays for the rest
        // A second fetch within the expiration is throttled until a minute after the first.
        auto [again, throttled] = fetch(client);
        EXPECT_EQ(again, TaskOutcome::Faulted);
        EXPECT_EQ(throttled.reason, FailureReason::Throttled);
        // The throttle ends 60 s after the first fetch's time, the expiration that fetch() passes
        // by default.
        EXPECT_NEAR(throttled.throttleEndTime, info.fetchTime + 60, 1e-6);
    }
    // This engine has no server address, so "a,b" can only come from what the first engine stored.
    auto next = makeEngine("");
    EXPECT_EQ(RemoteConfigClient::of(*next).getValue("AdIds").asString(), "a,b");
}

// One way for a fetch to go wrong: the server's answer and its delay in milliseconds. The name
// also labels the test case.
struct BadAnswer {
    const char* name;
    int status;
    std::string body;
    int delayMs;
};

class RemoteConfigBadAnswers : public RemoteConfig, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(RemoteConfigBadAnswers, FailWithReasonErrorAndLeaveTheDefaults) {
    const BadAnswer& bad = GetParam();
    server.answer(bad.status, bad.body, bad.delayMs);
    auto engine = makeEngine(std::string(bad.name) == "no address" ? "" : server.url());
    auto& client = RemoteConfigClient::of(*engine);
    client.setTimeout(0.3);
    client.setDefaultsAsync({{"AdDelay", {"60"}}});
    const auto started = std::chrono::steady_clock::now();
    auto task = client.fetchAsync(60);
    // The fetch runs off the main thread: the call returns at once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    client.settle();
    EXPECT_EQ(task->outcome(), TaskOutcome::Faulted);
    EXPECT_EQ(client.info().status, FetchStatus::Failure);
    EXPECT_EQ(client.info().reason, FailureReason::Error);
    client.activateAsync();
    EXPECT_EQ(client.getValue("AdDelay").asString(), "60");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteConfigBadAnswers,
    ::testing::Values(BadAnswer{"no address", 200, "{}", 0}, BadAnswer{"HTTP 500", 500, "oops", 0},
                      BadAnswer{"timeout", 200, R"({"AdDelay": 1})", 800},
                      BadAnswer{"malformed", 200, "{\"AdDelay\": ", 0},
                      BadAnswer{"not an object", 200, "[1, 2]", 0},
                      BadAnswer{"wrong value type", 200, R"({"AdDelay": {"x": 1}})", 0},
                      BadAnswer{"huge body", 200, "{\"AdIds\": \"" + std::string(100000, 'x') + "\"}", 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold just letters, digits and underscores, so "HTTP 500" becomes
        // "HTTP_500". The cast is needed because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Lines the log delivers while the object lives.
class LogLines {
  public:
    LogLines() {
        sink_ = dd::log::addSink([this](dd::log::Level level, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::string(dd::log::levelName(level)) + ": " + std::string(text));
        });
    }
    ~LogLines() { dd::log::removeSink(sink_); }
    std::vector<std::string> containing(const std::string& part) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int sink_ = 0;
};

// An address from the command line or from the stored preference is checked before any fetch:
// a bad one is one error line naming it and where it came from, and the defaults stay.
TEST_F(RemoteConfig, BadAddressesAreRefusedByFlagAndByPreferenceAlike) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"http://127.0.0.1:99999999999/x", "the port must be a number from 1 to 65535"},
        {"http://127.0.0.1:0/x", "the port must be a number from 1 to 65535"},
        {"http://127.0.0.1:/x", "the port must be a number from 1 to 65535"},
        {"http://" + std::string(20000, 'a') + "/x", "the address is longer than 2048 characters"},
        {"http://" + std::string(300, 'a') + "/x", "the host is longer than 253 characters"},
        {"http://" + std::string(100, 'a') + ".org/", "a part of the host is longer than 63"},
        {"http:///x", "the address has no host"},
        {"ftp://example.org/x", "only http:// and https:// addresses are fetched"},
        {"http://user:secret@example.org/", "user names and passwords"},
        {"http://example.org/x\n[error] forged", "a space, a control character"},
        {"http://exa_mple.org/", "the host may hold only letters"},
    };
    for (const auto& [address, why] : bad) {
        for (const bool byFlag : {true, false}) {
            dd::test::TempDir own;
            const auto prefs = (own.path() / "prefs.sqlite").string();
            if (!byFlag)
                dd::PreferenceStore(prefs).setString(RemoteConfigClient::kUrlSetting, address);
            LogLines log;
            dd::EngineOptions o;
            o.scenesDir = own.path().string();
            o.prefsFile = prefs;
            o.remoteConfigUrl = byFlag ? address : "";
            dd::Engine engine(o);
            auto& client = RemoteConfigClient::of(engine);
            const auto refused = log.containing("refused");
            ASSERT_EQ(refused.size(), 1u) << address.substr(0, 80);
            EXPECT_NE(refused[0].find(why), std::string::npos) << refused[0];
            EXPECT_NE(refused[0].find(byFlag ? "from --remote-config" : "from the preference \"RemoteConfigURL\""),
                      std::string::npos) << refused[0];
            EXPECT_LT(refused[0].size(), 400u) << "the line quotes a short excerpt";
            EXPECT_FALSE(client.address());
            auto task = client.fetchAsync(60);
            EXPECT_TRUE(task->done()) << "nothing is fetched";
            EXPECT_EQ(client.info().reason, FailureReason::Error);
        }
    }
    const std::vector<std::tuple<std::string, std::string, int>> good = {
        {"http://127.0.0.1:8080/x?y=1", "127.0.0.1", 8080},
        {"https://config.example.org", "config.example.org", 443},
        {"http://[::1]:65535/", "::1", 65535},
    };
    for (const auto& [address, host, port] : good) {
        auto engine = makeEngine(address);
        const auto& a = RemoteConfigClient::of(*engine).address();
        ASSERT_TRUE(a) << address;
        EXPECT_EQ(a->host, host);
        EXPECT_EQ(a->port, port);
    }
}

// The whole request has one deadline: a server that drips a byte every 100 ms, in its headers
// or in its body, fails the fetch when the deadline passes, not when it stops dripping.
TEST_F(RemoteConfig, ADrippingServerRunsIntoTheDeadline) {
    for (const auto mode : {dd::test::SlowServer::Mode::Headers, dd::test::SlowServer::Mode::Body}) {
        dd::test::SlowServer drip(mode);
        auto engine = makeEngine(drip.url());
        auto& client = RemoteConfigClient::of(*engine);
        client.setTimeout(1.0);
        const auto started = std::chrono::steady_clock::now();
        auto [outcome, info] = fetch(client);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(outcome, TaskOutcome::Faulted);
        EXPECT_EQ(info.detail, "no complete answer within 1 s");
        EXPECT_GT(took, 0.9);
        EXPECT_LT(took, 3.0) << "each byte restarted the timeout";
    }
}

// Quitting while a server drips waits at most the quit bound; the fetch ends canceled and its
// lines are written all the same.
TEST_F(RemoteConfig, QuittingDuringAFetchWaitsOnlyTheQuitBound) {
    dd::test::SlowServer drip(dd::test::SlowServer::Mode::Headers);
    LogLines log;
    auto engine = makeEngine(drip.url());
    engine->world().createObject("RemoteValues").addComponent<RemoteValues>().iniliaze();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // bytes are arriving
    const auto started = std::chrono::steady_clock::now();
    engine.reset();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(took, RemoteConfigClient::kQuitWait + 0.5);
    EXPECT_EQ(log.containing("RemoteConfig::Fetch canceled.").size(), 1u);
    EXPECT_EQ(log.containing("the game quit before the server answered").size(), 1u);
}

// remote_config.json is outside input: a fetch time in the future, or none a clock can hold,
// counts as never fetched (the fetch goes ahead); a file of the wrong shape is set aside for
// the defaults.
TEST_F(RemoteConfig, KeptValuesAreRangeCheckedAndReadStrictly) {
    server.answer(200, R"({"AdDelay": 45})");
    struct Case {
        std::string file, line;
        bool keptValues;
    };
    const std::vector<Case> cases = {
        {R"({"fetchTime": 2113000000, "values": {"AdIds": "kept"}})", "lies in the future; counting it as never fetched", true},
        {R"({"fetchTime": 1e19, "values": {"AdIds": "kept"}})", "is not a time; counting it as never fetched", true},
        {R"({"fetchTime": 1e300, "values": {"AdIds": "kept"}})", "is not a time", true},
        {R"({"fetchTime": -5, "values": {"AdIds": "kept"}})", "is not a time", true},
        {R"({"fetchTime": 1e400, "values": {}})", "is damaged (malformed JSON", false},
        {R"({"fetchTime": 1, "values": {"AdIds": 5}})", "is damaged (\"values\": \"AdIds\" is not a string)", false},
        {R"({"fetchTime": 1, "values": {}, "more": 1})", "is damaged (not an object of exactly", false},
        {R"({"fetchTime": 1, "values": {"AdIds": "kept"}}{"fetchTime": 1})", "is damaged (malformed JSON", false},
        {std::string(300 * 1024, ' '), "larger than 262144 bytes", false},
    };
    for (const auto& c : cases) {
        dd::test::TempDir own;
        std::ofstream(own.path() / "remote_config.json", std::ios::binary) << c.file;
        LogLines log;
        dd::EngineOptions o;
        o.scenesDir = own.path().string();
        o.prefsFile = (own.path() / "prefs.sqlite").string();
        o.remoteConfigUrl = server.url();
        dd::Engine engine(o);
        auto& client = RemoteConfigClient::of(engine);
        const auto lines = log.containing("remote_config.json");
        ASSERT_EQ(lines.size(), 1u) << c.file.substr(0, 80);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(client.getValue("AdIds").asString(), c.keptValues ? "kept" : "");
        auto [outcome, info] = fetch(client);
        EXPECT_EQ(outcome, TaskOutcome::Completed) << "not throttled: " << c.file.substr(0, 80);
    }
    EXPECT_EQ(dd::remote::formatTime(1e19), "(no time)");
    EXPECT_EQ(dd::remote::formatTime(0), "01/01/1970 00:00:00");
}

// Writers at once (several games on one data folder) each write through a temporary of their
// own: every write lands whole and nothing is left beside the file.
TEST(RemoteConfigFile, WritersAtOnceNeverShareATemporary) {
    dd::test::TempDir dir;
    const std::string file = (dir.path() / "remote_config.json").string();
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < 10; ++w)
        writers.emplace_back([&, w] {
            for (int k = 0; k < 30; ++k) {
                std::string why;
                const std::string text = dd::remote::keptText({{"Writer", std::to_string(w)}}, 1000.0 + k);
                if (!dd::remote::replaceFile(file, text, why))
                    ++failures;
            }
        });
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(failures, 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    EXPECT_TRUE(dd::remote::parseKept(text.str(), 2000.0, why)) << why;
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// RemoteValues: its answers before and after initialisation, and its log lines.
class RemoteValuesTest : public RemoteConfig {
  protected:
    void make(const std::string& url) {
        engine = makeEngine(url);
        dd::GameObject& o = engine->world().createObject("RemoteValues");
        values = &o.addComponent<RemoteValues>();
        values->AdIds = "local-ids";
        // Log lines can arrive while the test thread is reading them, so the sink and
        // remoteLines() share the mutex.
        sink = dd::log::addSink([this](dd::log::Level, std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    // The sink's lambda captures this fixture, so it has to be removed before the members it
    // writes to are destroyed.
    void TearDown() override { dd::log::removeSink(sink); }
    // Returns a copy made under the lock, so callers can index it while more lines arrive. Lines
    // from other parts of the engine are filtered out by their prefix.
    std::vector<std::string> remoteLines() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("RemoteConfig::", 0) == 0)
                out.push_back(l);
        return out;
    }
    // Runs frames until `n` RemoteConfig lines have reached the log (lines from the fetch's
    // thread reach it at the next frame).
    void waitForLines(std::size_t n) {
        // The loop gives up after 300 rounds, at least 1.5 s of real sleep, and reports nothing;
        // the caller's own checks then fail on the missing lines.
        for (int i = 0; i < 300 && remoteLines().size() < n; ++i) {
            engine->frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::unique_ptr<dd::Engine> engine;
    RemoteValues* values = nullptr;
    int sink = 0;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(RemoteValuesTest, BeforeInitialisationTheFixedAnswersAndNoLines) {
    make("");
    EXPECT_TRUE(values->isFloorIDEnabled());
    EXPECT_TRUE(values->isOpenAdEnabled());
    // Before iniliaze() the mode number is a fixed 0; once initialised, the default is 1, so the
    // two states can be told apart.
    EXPECT_EQ(values->ModeNumberPos(), 0.0);
    EXPECT_EQ(values->ReturnAdIds(), "local-ids");
    EXPECT_FALSE(values->isDealayCompleteForAds());
    EXPECT_TRUE(remoteLines().empty());
}

TEST_F(RemoteValuesTest, AfterInitialisationTheDefaultsAndTheAdDelayRule) {
    make("");  // no address: the fetch fails and the defaults stay
    values->iniliaze();
    // A second run would add its own "Fetching data..." line and break the exact list below.
    values->iniliaze();  // the second call does nothing
    waitForLines(3);
    EXPECT_EQ(remoteLines(), (std::vector<std::string>{"RemoteConfig::Fetching data...",
                                                       "RemoteConfig::Fetch encountered an error.",
                                                       "RemoteConfig::Fetch failed for unknown reason"}));
    EXPECT_EQ(values->ModeNumberPos(), 1.0);
    EXPECT_EQ(values->ReturnAdIds(), "local-ids");
    // No ad time is stored yet, so the seconds passed count as infinite, which is over the delay
    // of 60. That success starts the period, and the check right after it is far below 60 s.
    EXPECT_TRUE(values->isDealayCompleteForAds());  // the first check after start succeeds
    EXPECT_FALSE(values->isDealayCompleteForAds());
    const auto l = remoteLines();
    // Entries 0 to 2 are the fetch lines; the getters add theirs in call order. Entry 3 comes from
    // ModeNumberPos(), entries 5 to 7 from the first delay check.
    EXPECT_EQ(l[3], "RemoteConfig::Getting Remote Value for Key: OpenWorldModeTest Value:1");
    EXPECT_EQ(l[5], "RemoteConfig::Getting Remote Value for Key: AdDelay Value:60");
    EXPECT_EQ(l[6], "RemoteConfig::Value for Ad Delay is:60");
    EXPECT_EQ(l[7], "RemoteConfig::Value for SecondsPassed is: inf");
}

TEST_F(RemoteValuesTest, AFetchedValueIsActivatedAndAnswered) {
    // The number 3 and the string "false" test both forms: values arrive as JSON numbers or
    // strings and are converted when asked for.
    server.answer(200, R"({"OpenWorldModeTest": 3, "OpenAd": "false"})");
    make(server.url());
    values->iniliaze();
    waitForLines(3);
    const auto l = remoteLines();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "RemoteConfig::Fetch completed successfully!");
    // Only the start of the line is compared, because the fetch time after it differs from run to
    // run.
    EXPECT_EQ(l[2].rfind("RemoteConfig::Remote data loaded and ready (last fetch time ", 0), 0u) << l[2];
    EXPECT_EQ(values->ModeNumberPos(), 3.0);
    EXPECT_FALSE(values->isOpenAdEnabled());
}

}  // namespace
