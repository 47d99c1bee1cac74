// The remote-configuration client against a loopback HTTP server, and RemoteValues on it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/remote_config/remote_config_client.h"
#include "services/remote_values.h"
#include "tests/support/test_support.h"

namespace {

using dd::remote::FailureReason;
using dd::remote::FetchStatus;
using dd::remote::RemoteConfigClient;
using dd::remote::TaskOutcome;

// A loopback server on a free port, answering GET /config with what the test sets.
class ConfigServer {
  public:
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            if (delay_ > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would wait for ever.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        server_.stop();
        thread_.join();
    }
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
    void SetUp() override {
        RemoteValues::Instance = {};
        RemoteValues::Time1ForAds.reset();
    }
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
        auto engine = makeEngine(server.url());
        auto& client = RemoteConfigClient::of(*engine);
        client.setDefaultsAsync({{"AdDelay", {"60"}}, {"OpenAd", {"true"}}});
        auto [outcome, info] = fetch(client);
        EXPECT_EQ(outcome, TaskOutcome::Completed);
        EXPECT_EQ(info.status, FetchStatus::Success);
        EXPECT_DOUBLE_EQ(client.getValue("AdDelay").asDouble(), 60.0);  // not yet activated
        client.activateAsync();
        EXPECT_DOUBLE_EQ(client.getValue("AdDelay").asDouble(), 45.0);
        EXPECT_FALSE(client.getValue("FloorID").asBool());
        EXPECT_TRUE(client.getValue("OpenAd").asBool());  // the default stays for the rest
        // A second fetch within the expiration is throttled until a minute after the first.
        auto [again, throttled] = fetch(client);
        EXPECT_EQ(again, TaskOutcome::Faulted);
        EXPECT_EQ(throttled.reason, FailureReason::Throttled);
        EXPECT_NEAR(throttled.throttleEndTime, info.fetchTime + 60, 1e-6);
    }
    auto next = makeEngine("");
    EXPECT_EQ(RemoteConfigClient::of(*next).getValue("AdIds").asString(), "a,b");
}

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
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// RemoteValues: its answers before and after initialisation, and its log lines.
class RemoteValuesTest : public RemoteConfig {
  protected:
    void make(const std::string& url) {
        engine = makeEngine(url);
        dd::GameObject& o = engine->world().createObject("RemoteValues");
        values = &o.addComponent<RemoteValues>();
        values->AdIds = "local-ids";
        sink = dd::log::addSink([this](dd::log::Level, std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    void TearDown() override { dd::log::removeSink(sink); }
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
    EXPECT_EQ(values->ModeNumberPos(), 0.0);
    EXPECT_EQ(values->ReturnAdIds(), "local-ids");
    EXPECT_FALSE(values->isDealayCompleteForAds());
    EXPECT_TRUE(remoteLines().empty());
}

TEST_F(RemoteValuesTest, AfterInitialisationTheDefaultsAndTheAdDelayRule) {
    make("");  // no address: the fetch fails and the defaults stay
    values->iniliaze();
    values->iniliaze();  // the second call does nothing
    waitForLines(3);
    EXPECT_EQ(remoteLines(), (std::vector<std::string>{"RemoteConfig::Fetching data...",
                                                       "RemoteConfig::Fetch encountered an error.",
                                                       "RemoteConfig::Fetch failed for unknown reason"}));
    EXPECT_EQ(values->ModeNumberPos(), 1.0);
    EXPECT_EQ(values->ReturnAdIds(), "local-ids");
    EXPECT_TRUE(values->isDealayCompleteForAds());  // the first check after start succeeds
    EXPECT_FALSE(values->isDealayCompleteForAds());
    const auto l = remoteLines();
    EXPECT_EQ(l[3], "RemoteConfig::Getting Remote Value for Key: OpenWorldModeTest Value:1");
    EXPECT_EQ(l[5], "RemoteConfig::Getting Remote Value for Key: AdDelay Value:60");
    EXPECT_EQ(l[6], "RemoteConfig::Value for Ad Delay is:60");
    EXPECT_EQ(l[7], "RemoteConfig::Value for SecondsPassed is: inf");
}

TEST_F(RemoteValuesTest, AFetchedValueIsActivatedAndAnswered) {
    server.answer(200, R"({"OpenWorldModeTest": 3, "OpenAd": "false"})");
    make(server.url());
    values->iniliaze();
    waitForLines(3);
    const auto l = remoteLines();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "RemoteConfig::Fetch completed successfully!");
    EXPECT_EQ(l[2].rfind("RemoteConfig::Remote data loaded and ready (last fetch time ", 0), 0u) << l[2];
    EXPECT_EQ(values->ModeNumberPos(), 3.0);
    EXPECT_FALSE(values->isOpenAdEnabled());
}

}  // namespace
