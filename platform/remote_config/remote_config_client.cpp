/*
 * Keeps defaults, fetched values and active values apart, all guarded by mutex_. fetchAsync either
 * ends its task at once or starts a worker in runFetch, which downloads and checks the answer,
 * then stores it in fetched_ and on disk. getValue sees those values only after activateAsync
 * copies them to active_, or after a restart, when loadPersisted fills both maps. Tasks are
 * finished after mutex_ is released, so a continuation can call info() or getValue() without
 * deadlock.
 */
#include "platform/remote_config/remote_config_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/remote_config/http_get.h"

namespace dd::remote {
namespace {

double utcNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A JSON value as the text a client keeps; nullopt for what a configuration cannot hold.
std::optional<std::string> valueText(const nlohmann::json& v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    // The JSON spelling is kept, so 5 becomes "5" and 0.5 becomes "0.5".
    if (v.is_number())
        return v.dump();
    // Null, arrays and nested objects end up here.
    return std::nullopt;
}

}  // namespace

bool ConfigValue::asBool() const {
    std::string t = text;
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true" || t == "1";
}

double ConfigValue::asDouble() const {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // If strtod consumed nothing, end still points at the start. Text after a number is ignored,
    // so "12abc" gives 12, while "inf", "nan" and an overflowing "1e999" give 0.
    return end == text.c_str() || !std::isfinite(v) ? 0.0 : v;
}

std::string formatTime(double utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    // gmtime_r fills the caller's tm instead of a shared static one, so threads can format times
    // at once. The fraction of a second is already cut off: 0.9 gives "01/01/1970 00:00:00".
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &tm);
    return buffer;
}

// --- FetchTask -----------------------------------------------------------------------------

void FetchTask::continueWith(std::function<void(TaskOutcome)> continuation) {
    // The test of done_ and the storing share one lock, so finish() cannot slip in between and
    // miss the continuation. There is one slot: a second call before the end replaces the first
    // continuation.
    std::unique_lock lock(mutex_);
    if (!done_) {
        continuation_ = std::move(continuation);
        return;
    }
    const TaskOutcome outcome = outcome_;
    // Released before the call, since the continuation may use done() or outcome(), which lock the
    // same mutex.
    lock.unlock();
    continuation(outcome);
}

bool FetchTask::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

TaskOutcome FetchTask::outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

void FetchTask::wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return done_; });
}

void FetchTask::finish(TaskOutcome outcome) {
    std::function<void(TaskOutcome)> continuation;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        outcome_ = outcome;
        // Moved out under the lock and run outside it. A continuation runs either from here or
        // directly from continueWith, not from both.
        continuation = std::move(continuation_);
    }
    if (continuation)
        continuation(outcome);
    cv_.notify_all();
}

// --- RemoteConfigClient --------------------------------------------------------------------

RemoteConfigClient::RemoteConfigClient(Engine& engine)
    : file_(paths::dataFolderFor(engine.options().prefsFile) + "/remote_config.json") {
    url_ = engine.options().remoteConfigUrl;
    if (url_.empty())
        url_ = engine.prefs().getString(kUrlSetting, "");
    // No lock is needed here, as no worker exists yet.
    loadPersisted();
}

RemoteConfigClient::~RemoteConfigClient() {
    // Workers use this object's members, so they must end before it goes; a std::thread destroyed
    // while joinable would also terminate the program. A fetch still running makes this wait.
    for (auto& w : workers_)
        if (w.joinable())
            w.join();
}

RemoteConfigClient& RemoteConfigClient::of(Engine& engine) {
    if (auto* client = engine.system<RemoteConfigClient>())
        return *client;
    return static_cast<RemoteConfigClient&>(
        engine.addSystem(std::make_unique<RemoteConfigClient>(engine)));
}

void RemoteConfigClient::setDefaultsAsync(
    const std::vector<std::pair<std::string, ConfigValue>>& defaults) {
    std::lock_guard lock(mutex_);
    // Replaces the whole list; earlier defaults are not merged in.
    defaults_ = defaults;
}

std::shared_ptr<FetchTask> RemoteConfigClient::fetchAsync(double cacheExpiration) {
    auto task = std::make_shared<FetchTask>();
    const double now = utcNow();
    {
        std::lock_guard lock(mutex_);
        // A negative lastSuccess_ means no success yet. With a success at 1000 and an expiration
        // of 3600, a call at 4000 is throttled until 4600, and one at 4600 goes through. Failed
        // fetches leave lastSuccess_ alone, so they don't delay a retry.
        if (lastSuccess_ >= 0.0 && now < lastSuccess_ + cacheExpiration) {
            info_.status = FetchStatus::Failure;
            info_.reason = FailureReason::Throttled;
            info_.throttleEndTime = lastSuccess_ + cacheExpiration;
            info_.detail = "fetched less than the cache expiration ago";
        } else if (url_.empty()) {
            // Nothing to ask: fail at once on the calling thread, so a run without a server
            // gives the same trace every time (a worker's timing would place it anywhere).
            info_.status = FetchStatus::Failure;
            info_.reason = FailureReason::Error;
            info_.detail = "no server address set";
        } else {
            // Set before the worker starts, so it cannot overwrite the worker's result. The lambda
            // holds its own reference to the task, which therefore lives on if the caller drops
            // it.
            info_.status = FetchStatus::Pending;
            workers_.emplace_back([this, task, now] { runFetch(task, now); });
            return task;
        }
    }
    // The caller doesn't have the task yet, so a continuation added later finds it done and runs
    // at once on the caller's thread.
    task->finish(TaskOutcome::Faulted);
    return task;
}

void RemoteConfigClient::fail(const std::shared_ptr<FetchTask>& task, FailureReason reason,
                              const std::string& detail) {
    {
        // The reason is stored before the task finishes, so a continuation that asks info() finds
        // it there.
        std::lock_guard lock(mutex_);
        info_.status = FetchStatus::Failure;
        info_.reason = reason;
        info_.detail = detail;
    }
    task->finish(TaskOutcome::Faulted);
}

void RemoteConfigClient::runFetch(std::shared_ptr<FetchTask> task, double now) {
    if (url_.empty()) {
        fail(task, FailureReason::Error, "no server address set");
        return;
    }
    // Runs without mutex_, so getValue and info don't wait for the network.
    HttpAnswer answer = httpGet(url_, timeout_, kMaxBody);
    if (!answer.error.empty()) {
        fail(task, FailureReason::Error, answer.error);
        return;
    }
    if (answer.status != 200) {
        fail(task, FailureReason::Error, "HTTP status " + std::to_string(answer.status));
        return;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value; an exception leaving
    // this thread would end the program.
    const nlohmann::json j = nlohmann::json::parse(answer.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        fail(task, FailureReason::Error, "the answer is not a JSON object");
        return;
    }
    // Gathered in a local map first, so one unusable value rejects the whole answer and leaves
    // fetched_ as it was: {"a":1,"b":null} stores nothing, not even a.
    std::map<std::string, ConfigValue> values;
    for (const auto& [key, value] : j.items()) {
        auto text = valueText(value);
        if (!text) {
            fail(task, FailureReason::Error, "value of \"" + key + "\" is not a string, number or bool");
            return;
        }
        values[key] = ConfigValue{*text};
    }
    {
        std::lock_guard lock(mutex_);
        fetched_ = std::move(values);
        // This is the time the fetch was asked for, not when it ended, so the cache expiration
        // counts from the request.
        lastSuccess_ = now;
        info_.status = FetchStatus::Success;
        info_.fetchTime = now;
        info_.detail.clear();
        persist();
    }
    task->finish(TaskOutcome::Completed);
}

void RemoteConfigClient::activateAsync() {
    std::lock_guard lock(mutex_);
    // A copy made at once on the calling thread. Keys absent from fetched_ disappear from active_
    // and fall back to their defaults.
    active_ = fetched_;
}

ConfigValue RemoteConfigClient::getValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // A key that is present wins even when its text is empty. The value is returned as a copy, so
    // it stays valid after the lock is released.
    if (auto it = active_.find(key); it != active_.end())
        return it->second;
    for (const auto& [k, v] : defaults_)
        if (k == key)
            return v;
    return {};
}

FetchInfo RemoteConfigClient::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// The caller must hold mutex_, since this reads fetched_ and lastSuccess_. A failure is only
// logged; the values in memory still count.
void RemoteConfigClient::persist() {
    nlohmann::json j = {{"fetchTime", lastSuccess_}, {"values", nlohmann::json::object()}};
    for (const auto& [k, v] : fetched_)
        j["values"][k] = v.text;
    // Written beside and renamed over, so a crash leaves the old file or the new one.
    const std::string tmp = file_ + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump() << '\n';
        if (!out) {
            log::error("RemoteConfig: cannot write " + tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec)
        log::error("RemoteConfig: cannot replace " + file_ + ": " + ec.message());
}

void RemoteConfigClient::loadPersisted() {
    // A missing file is normal on a first run and is passed over without a log line.
    std::ifstream in(file_);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    // Anything but an object gets j.end() for both, and the test below compares with j.end()
    // before it dereferences either iterator.
    auto values = j.is_object() ? j.find("values") : j.end();
    auto time = j.is_object() ? j.find("fetchTime") : j.end();
    if (j.is_discarded() || values == j.end() || !values->is_object() || time == j.end() ||
        !time->is_number()) {
        log::error("RemoteConfig: " + file_ + " is damaged; starting from the defaults");
        return;
    }
    // Unlike in runFetch, an unusable entry is skipped and the others are kept.
    for (const auto& [k, v] : values->items())
        if (auto t = valueText(v))
            fetched_[k] = ConfigValue{*t};
    // What the last run fetched is what this run starts with.
    active_ = fetched_;
    // Restoring the time makes throttling span restarts: a fetch soon after a start can be refused
    // because of the previous run's success.
    lastSuccess_ = time->get<double>();
    info_.status = FetchStatus::Success;
    info_.fetchTime = lastSuccess_;
}

}  // namespace dd::remote
