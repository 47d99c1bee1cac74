#pragma once
// The remote-configuration client: defaults, a fetch of key/values over HTTP(S), activation,
// typed values and the last fetch's information. The server's address comes from
// --remote-config URL or the preference "RemoteConfigURL"; with none, a fetch fails with
// reason "error" and the defaults stay. The answer must be a JSON object of string, number or
// bool values, at most 64 KiB.
//
// A fetch runs on a worker thread; its task's continuation runs there too when it finishes.
// Fetched values are kept in "remote_config.json" in the run's data folder and are the active
// values from the next start on. A fetch within the cache expiration of the last successful one
// is throttled.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/frame/engine_system.h"

namespace dd {
class Engine;
}

namespace dd::remote {

/// A configuration value, kept as the text it came in; read as the type the caller wants.
struct ConfigValue {
    std::string text;
    std::string asString() const { return text; }
    /// "true" or "1" (any case for the word) is true.
    bool asBool() const;
    /// The number the text holds; 0 when it holds none.
    double asDouble() const;
};

enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct FetchInfo {
    FetchStatus status = FetchStatus::Failure;
    FailureReason reason = FailureReason::Invalid;  ///< no fetch yet: invalid
    double fetchTime = 0.0;        ///< UTC seconds since 1970 of the last successful fetch
    double throttleEndTime = 0.0;  ///< UTC seconds since 1970
    std::string detail;            ///< what went wrong, for the log
};

/// How a task ended.
enum class TaskOutcome { Canceled, Faulted, Completed };

/// A fetch in flight. Its continuation runs on the worker thread when it ends (at once, on the
/// caller's thread, if it has already ended).
class FetchTask {
  public:
    void continueWith(std::function<void(TaskOutcome)> continuation);
    bool done() const;
    TaskOutcome outcome() const;
    /// Blocks until the task ends (tests).
    void wait() const;

  private:
    friend class RemoteConfigClient;
    void finish(TaskOutcome outcome);
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool done_ = false;
    TaskOutcome outcome_ = TaskOutcome::Faulted;
    std::function<void(TaskOutcome)> continuation_;
};

/// "12/23/2026 18:27:20": the default date-and-time form the log lines use (UTC).
std::string formatTime(double utcSeconds);

class RemoteConfigClient : public EngineSystem {
  public:
    static constexpr const char* kUrlSetting = "RemoteConfigURL";
    /// The largest answer body read, in bytes.
    static constexpr std::size_t kMaxBody = 64 * 1024;

    explicit RemoteConfigClient(Engine& engine);
    ~RemoteConfigClient() override;
    /// The engine's client, added on first use.
    static RemoteConfigClient& of(Engine& engine);

    /// Registers the defaults, in order.
    void setDefaultsAsync(const std::vector<std::pair<std::string, ConfigValue>>& defaults);
    /// Fetches from the server unless within `cacheExpiration` seconds of the last success.
    std::shared_ptr<FetchTask> fetchAsync(double cacheExpiration);
    /// Makes the fetched values the active ones.
    void activateAsync();
    /// The active value for a key: fetched and activated, else the default, else "".
    ConfigValue getValue(const std::string& key) const;
    FetchInfo info() const;

    /// The server address in use ("" for none).
    const std::string& url() const { return url_; }
    /// Seconds allowed for connecting and for reading the answer.
    void setTimeout(double seconds) { timeout_ = seconds; }

  private:
    void runFetch(std::shared_ptr<FetchTask> task, double now);
    void fail(const std::shared_ptr<FetchTask>& task, FailureReason reason, const std::string& detail);
    void persist();
    void loadPersisted();

    std::string url_;
    std::string file_;
    double timeout_ = 5.0;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, ConfigValue>> defaults_;
    std::map<std::string, ConfigValue> fetched_, active_;
    FetchInfo info_;
    double lastSuccess_ = -1.0;
    std::vector<std::thread> workers_;
};

}  // namespace dd::remote
