#pragma once
// The remote-configuration client: defaults, a fetch of key/values over HTTP, activation,
// typed values and the last fetch's information. The server's address comes from
// --remote-config URL or the preference "RemoteConfigURL"; it is checked once, at start: a bad
// one is refused with one error line and, like none at all, makes a fetch fail with reason
// "error" while the defaults stay. The answer must be a JSON object of string, number or bool
// values, at most 64 KiB.
//
// A fetch's request runs on threads of its own, with one deadline for the whole request
// (setTimeout, 5 s). Its task completes on the main thread, at the start of a frame (step 1,
// poll): the windowed game completes it at the first frame after the answer is in; the
// headless runner waits for the answer at the first frame after the fetch started (at most
// the deadline), so the same run against the same server gives the same trace. Quitting
// cancels a request in flight and waits for it at most kQuitWait; its task ends canceled, and
// its lines are still written.
//
// Fetched values are kept in "remote_config.json" in the run's data folder and are the active
// values from the next start on. A fetch within the cache expiration of the last successful one
// is throttled.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/engine_system.h"
#include "platform/remote_config/server_address.h"

namespace dd {
class Engine;
}

namespace dd::remote {

class HttpRequest;
struct HttpAnswer;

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

/// A fetch in flight. Its continuation runs when it ends (at once, on the caller's thread, if
/// it has already ended).
class FetchTask {
  public:
    void continueWith(std::function<void(TaskOutcome)> continuation);
    bool done() const;
    TaskOutcome outcome() const;

  private:
    friend class RemoteConfigClient;
    void finish(TaskOutcome outcome);
    mutable std::mutex mutex_;
    bool done_ = false;
    TaskOutcome outcome_ = TaskOutcome::Faulted;
    std::function<void(TaskOutcome)> continuation_;
};

/// "12/23/2026 18:27:20": the default date-and-time form the log lines use (UTC); a time
/// before 1970 or past year 9999 reads "(no time)".
std::string formatTime(double utcSeconds);

class RemoteConfigClient : public EngineSystem {
  public:
    static constexpr const char* kUrlSetting = "RemoteConfigURL";
    /// The largest answer body read, in bytes.
    static constexpr std::size_t kMaxBody = 64 * 1024;
    /// Seconds quitting waits at most for a request in flight.
    static constexpr double kQuitWait = 0.5;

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

    /// The server address in use; none when none was given or the one given was refused.
    const std::optional<ServerAddress>& address() const { return address_; }
    /// Seconds a whole request may take, from its start to the last byte of the answer.
    void setTimeout(double seconds) { timeout_ = seconds; }

    /// Frame step 1: completes the fetches whose answers are in (headless: waits for them).
    void poll() override;
    /// Waits for every fetch in flight (each at most its deadline) and completes it here.
    void settle();

  private:
    struct InFlight;
    void complete(InFlight fetch, bool quitting);
    void fail(FetchTask& task, FailureReason reason, const std::string& detail, TaskOutcome outcome);
    void persist();
    void loadPersisted();

    Engine& engine_;
    bool addressRefused_ = false;  // one was given, and refused (set before address_)
    std::optional<ServerAddress> address_;
    std::string file_;
    double timeout_ = 5.0;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, ConfigValue>> defaults_;
    std::map<std::string, ConfigValue> fetched_, active_;
    FetchInfo info_;
    double lastSuccess_ = -1.0;
    std::vector<InFlight> inFlight_;
};

}  // namespace dd::remote
