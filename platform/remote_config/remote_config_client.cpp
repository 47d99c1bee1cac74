/*
 * Fetches named values from a server, keeps the last good set on disk and hands values out by key.
 * A successful fetch fills fetched_, activateAsync copies that to active_, and getValue looks in
 * active_ and then in defaults_. fetchAsync queues a request in inFlight_; poll, settle or the
 * destructor later takes it out and passes it to complete, which records the result in info_ and
 * finishes the task. Tasks are finished with mutex_ released, because a continuation may call back
 * into the client.
 */
#include "platform/remote_config/remote_config_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/base/data_folder.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/remote_config/config_files.h"
#include "platform/remote_config/http_get.h"

namespace dd::remote {
namespace {

// Wall-clock time, because the value is written to disk and compared in a later run, where a
// steady clock's zero would mean nothing.
double utcNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

constexpr const char* kQuitReason = "the game quit before the server answered";

// The address to fetch from: the flag's, else the stored preference's. A bad one is refused
// here, once, with a line naming where it came from.
std::optional<ServerAddress> addressFor(Engine& engine, bool& refused) {
    std::string text = engine.options().remoteConfigUrl;
    std::string from = "--remote-config";
    if (text.empty()) {
        text = engine.prefs().getString(RemoteConfigClient::kUrlSetting, "");
        from = std::string("the preference \"") + RemoteConfigClient::kUrlSetting + "\"";
    }
    // An unset address is no error: nothing is logged and `refused` is left as it was.
    if (text.empty())
        return std::nullopt;
    std::string why;
    auto address = parseServerAddress(text, why);
    // Lets fetchAsync tell a refused address from an unset one in its detail text.
    refused = !address;
    if (!address)
        log::error("RemoteConfig: server address \"" + json_text::clipped(text) + "\" from " +
                   from + " refused: " + why + "; playing with the defaults");
    return address;
}

std::map<std::string, ConfigValue> asValues(const ValueTexts& texts) {
    std::map<std::string, ConfigValue> out;
    for (const auto& [k, v] : texts)
        out[k] = ConfigValue{v};
    return out;
}

}  // namespace

// One fetch under way. The task is shared with the caller of fetchAsync; the request belongs to
// this entry alone and is dropped with it.
struct RemoteConfigClient::InFlight {
    std::shared_ptr<FetchTask> task;
    std::unique_ptr<HttpRequest> request;
    // Becomes lastSuccess_ on success, so the cache expiration counts from the start of the fetch,
    // not from the arrival of its answer.
    double startedAt = 0.0;       // UTC seconds
    long long startFrame = 0;     // the engine's frame count when it started
};

// Only "true" in any letter case and "1" are true; "yes", "2" and empty text are false.
bool ConfigValue::asBool() const {
    std::string t = text;
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true" || t == "1";
}

// Takes the number the text begins with: "45" and "45abc" both give 45. Text without one gives 0,
// as do "inf", "nan" and an overflowing "1e999".
double ConfigValue::asDouble() const {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(v) ? 0.0 : v;
}

std::string formatTime(double utcSeconds) {
    // Checked as a double first: converting 1e19 to a time_t is undefined.
    if (!std::isfinite(utcSeconds) || utcSeconds < 0.0 || utcSeconds > 253402300799.0)
        return "(no time)";
    // Drops the fraction, so 59.9 shows as 59 seconds.
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The range check above holds the year to four digits, so the text is 19 characters and its
    // end mark fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &tm);
    return buffer;
}

// --- FetchTask -----------------------------------------------------------------------------

void FetchTask::continueWith(std::function<void(TaskOutcome)> continuation) {
    // Before the finish the continuation is stored, and a second call replaces the first one's;
    // after it, the continuation runs at once on the calling thread. Either way it runs unlocked,
    // so it may query this same task.
    std::unique_lock lock(mutex_);
    if (!done_) {
        continuation_ = std::move(continuation);
        return;
    }
    const TaskOutcome outcome = outcome_;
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

void FetchTask::finish(TaskOutcome outcome) {
    std::function<void(TaskOutcome)> continuation;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        outcome_ = outcome;
        // Moved out under the same lock that sets done_, so a continuation racing with the finish
        // is run either here or by continueWith, never by both.
        continuation = std::move(continuation_);
    }
    if (continuation)
        continuation(outcome);
}

// --- RemoteConfigClient --------------------------------------------------------------------

RemoteConfigClient::RemoteConfigClient(Engine& engine)
    : engine_(engine),
      address_(addressFor(engine, addressRefused_)),
      file_(paths::dataFolderFor(engine.options().prefsFile) + "/remote_config.json") {
    // Needs file_, so it runs after the members are set.
    loadPersisted();
}

RemoteConfigClient::~RemoteConfigClient() {
    // Quitting never waits on the network for long: every request in flight is ended now,
    // and what has not answered within kQuitWait ends canceled without its answer.
    for (auto& f : inFlight_)
        f.request->cancel(kQuitReason);
    // One deadline for all requests together: if the first uses up the whole wait, the others get
    // 0 seconds and are only checked.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitWait);
    while (!inFlight_.empty()) {
        InFlight f = std::move(inFlight_.front());
        inFlight_.erase(inFlight_.begin());
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        f.request->waitFor(std::max(0.0, left));
        complete(std::move(f), true);
    }
}

// The client is created on first use and handed to the engine, which owns it from then on.
RemoteConfigClient& RemoteConfigClient::of(Engine& engine) {
    if (auto* client = engine.system<RemoteConfigClient>())
        return *client;
    return static_cast<RemoteConfigClient&>(
        engine.addSystem(std::make_unique<RemoteConfigClient>(engine)));
}

void RemoteConfigClient::setDefaultsAsync(
    const std::vector<std::pair<std::string, ConfigValue>>& defaults) {
    // The list is replaced, not merged: a key missing from the new one loses its default.
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

std::shared_ptr<FetchTask> RemoteConfigClient::fetchAsync(double cacheExpiration) {
    auto task = std::make_shared<FetchTask>();
    const double now = utcNow();
    {
        std::lock_guard lock(mutex_);
        // A negative lastSuccess_ means no known fetch and never throttles. With a fetch at 1000
        // and an expiration of 3600, calls fail until 4600, and one at 4600 goes through.
        if (lastSuccess_ >= 0.0 && now < lastSuccess_ + cacheExpiration) {
            info_.status = FetchStatus::Failure;
            info_.reason = FailureReason::Throttled;
            info_.throttleEndTime = lastSuccess_ + cacheExpiration;
            info_.detail = "fetched less than the cache expiration ago";
        } else if (!address_) {
            // Nothing to ask: fail at once on the calling thread, so a run without a server
            // gives the same trace every time.
            info_.status = FetchStatus::Failure;
            info_.reason = FailureReason::Error;
            info_.detail = addressRefused_ ? "the server address was refused" : "no server address set";
        } else {
            info_.status = FetchStatus::Pending;
            inFlight_.push_back({task, std::make_unique<HttpRequest>(*address_, timeout_, kMaxBody),
                                 now, engine_.clock().frameCount});
            // The task goes back unfinished; complete finishes it later, from poll, settle or the
            // destructor.
            return task;
        }
    }
    // Reached by both refusals, after the lock is gone. The caller has not seen the task yet, so
    // its continueWith will run the continuation at once.
    task->finish(TaskOutcome::Faulted);
    return task;
}

void RemoteConfigClient::poll() {
    const bool headless = engine_.options().headless;
    for (std::size_t i = 0; i < inFlight_.size();) {
        InFlight& f = inFlight_[i];
        // Headless, game time runs far faster than the wall clock: the result is taken at a
        // fixed frame, the first after the fetch began, however long the server takes (its
        // deadline bounds the wait).
        if (headless && engine_.clock().frameCount > f.startFrame)
            f.request->waitFor(timeout_ + kQuitWait);
        // The index moves on only past a request that stays; erasing one brings the next into the
        // same slot.
        if (!f.request->done()) {
            ++i;
            continue;
        }
        // Taken out first: the task's continuation may start another fetch.
        InFlight done = std::move(f);
        inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(i));
        // A fetch started by the continuation joins the end of the list and is looked at in this
        // same pass. Headless does not wait for it yet, as its startFrame is the current frame.
        complete(std::move(done), false);
    }
}

// Blocks until the list is empty, including fetches that continuations add meanwhile.
void RemoteConfigClient::settle() {
    while (!inFlight_.empty()) {
        InFlight f = std::move(inFlight_.front());
        inFlight_.erase(inFlight_.begin());
        // The extra kQuitWait gives the request's own deadline time to fire and report; with
        // timeout_ alone, complete could find it not done and call it canceled.
        f.request->waitFor(timeout_ + kQuitWait);
        complete(std::move(f), false);
    }
}

void RemoteConfigClient::fail(FetchTask& task, FailureReason reason, const std::string& detail,
                              TaskOutcome outcome) {
    {
        // info_ is written before the task finishes, so a continuation that calls info() sees this
        // failure. The values and lastSuccess_ are untouched, so a failed fetch does not throttle
        // the next.
        std::lock_guard lock(mutex_);
        info_.status = FetchStatus::Failure;
        info_.reason = reason;
        info_.detail = detail;
    }
    task.finish(outcome);
}

void RemoteConfigClient::complete(InFlight f, bool quitting) {
    if (!f.request->done()) {
        // Still stuck (a name look-up cannot be interrupted): its threads are left to end on
        // their own when the request is dropped.
        fail(*f.task, FailureReason::Error, kQuitReason, TaskOutcome::Canceled);
        return;
    }
    // Copied out first, because the answer lives in the request that the next line drops.
    const HttpAnswer answer = f.request->answer();
    f.request.reset();
    if (!answer.error.empty()) {
        fail(*f.task, FailureReason::Error, answer.error,
             quitting ? TaskOutcome::Canceled : TaskOutcome::Faulted);
        return;
    }
    // An error status such as 404 arrives with an empty error text, so it needs its own test; its
    // body is ignored.
    if (answer.status != 200) {
        fail(*f.task, FailureReason::Error, "HTTP status " + std::to_string(answer.status),
             TaskOutcome::Faulted);
        return;
    }
    std::string why;
    auto values = parseAnswer(answer.body, why);
    if (!values) {
        fail(*f.task, FailureReason::Error, why, TaskOutcome::Faulted);
        return;
    }
    {
        // Values, time and file change under one lock, so readers never see new values with an old
        // time. active_ stays as it is until activateAsync.
        std::lock_guard lock(mutex_);
        // The whole set is replaced: a key the server no longer sends is gone from fetched_.
        fetched_ = asValues(*values);
        lastSuccess_ = f.startedAt;
        info_.status = FetchStatus::Success;
        info_.fetchTime = f.startedAt;
        info_.detail.clear();
        persist();
    }
    f.task->finish(TaskOutcome::Completed);
}

void RemoteConfigClient::activateAsync() {
    std::lock_guard lock(mutex_);
    // A full copy: a key absent from fetched_ leaves active_ too, and getValue falls back to its
    // default.
    active_ = fetched_;
}

ConfigValue RemoteConfigClient::getValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end())
        return it->second;
    // A linear search in list order, so the first of two equal keys wins.
    for (const auto& [k, v] : defaults_)
        if (k == key)
            return v;
    // An unknown key is no error; the caller gets a default-constructed value.
    return {};
}

FetchInfo RemoteConfigClient::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// Takes no lock itself: complete calls it with mutex_ held. A failed write is only logged, and the
// fetch still counts as a success for this run.
void RemoteConfigClient::persist() {
    ValueTexts texts;
    for (const auto& [k, v] : fetched_)
        texts[k] = v.text;
    std::string why;
    if (!replaceFile(file_, keptText(texts, lastSuccess_), why))
        log::error("RemoteConfig: cannot keep the fetched values in " + file_ + ": " + why);
}

void RemoteConfigClient::loadPersisted() {
    std::string why;
    auto text = json_text::readFile(file_, why, kMaxKeptFile);
    if (!text) {
        // A missing file is normal before the first successful fetch and stays silent. The test
        // depends on the exact wording readFile uses.
        if (why != "no such file")
            log::error("RemoteConfig: cannot read " + file_ + " (" + why + "); starting from the defaults");
        return;
    }
    auto kept = parseKept(*text, utcNow(), why);
    if (!kept) {
        log::error("RemoteConfig: " + file_ + " is damaged (" + why + "); starting from the defaults");
        return;
    }
    // What the last run fetched is what this run starts with.
    fetched_ = asValues(kept->values);
    // Active at once, without a call to activateAsync, and even when the time below is rejected.
    active_ = fetched_;
    if (!kept->fetchTime) {
        // A time in the future would throttle every fetch for as long: never fetched instead.
        log::error("RemoteConfig: " + file_ + ": " + kept->timeProblem + "; counting it as never fetched");
        return;
    }
    // Carries the throttle across restarts: a fetch at 1000 with an expiration of 3600 still
    // blocks one at 2000 in the next run.
    lastSuccess_ = *kept->fetchTime;
    info_.status = FetchStatus::Success;
    info_.fetchTime = lastSuccess_;
}

}  // namespace dd::remote
