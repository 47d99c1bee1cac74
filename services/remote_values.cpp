/*
 * Wraps the remote config client with typed getters and an ad-delay timer. The iniliaze step
 * registers the defaults, starts the fetch and sets is_initialized; when the fetch ends, its
 * continuation activates the values if the client reports success. Until is_initialized is set,
 * the getters answer with local fallbacks and never ask the client. Afterwards they go through
 * getRemoteValue, which logs each query.
 */
#include "services/remote_values.h"

#include <sstream>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/frame/singleton.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/object/type_registry.h"

namespace dd::services {

// Static, so the stamp is shared by all instances and outlives the component that set it.
std::optional<double> RemoteValues::Time1ForAds;

namespace {

using dd::remote::ConfigValue;
using dd::remote::FailureReason;
using dd::remote::FetchStatus;
using dd::remote::TaskOutcome;

// Numbers as the default number format writes them: "60", "0.5", "12.3456".
std::string number(double v) {
    // The stream keeps six significant digits, so 12.34567 is logged as 12.3457, and an infinite
    // wait is logged as inf.
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

RemoteValues* RemoteValues::Instance(dd::Engine& engine) {
    return dd::Singleton<RemoteValues>::get(engine.world());
}

void RemoteValues::awake() {
    dd::Singleton<RemoteValues>::takeNewest(*this);
}

void RemoteValues::start() {
    if (initializeOnStart)
        iniliaze();
}

void RemoteValues::log(const std::string& msg) {
    dd::log::info("RemoteConfig::" + msg);
}

void RemoteValues::iniliaze() {
    if (is_initialized)
        return;
    // AdIds is copied at this moment, so a change to the field after initialisation does not reach
    // the registered default.
    const std::vector<std::pair<std::string, ConfigValue>> ordered = {
        {"FloorID", {"true"}},
        {"OpenAd", {"true"}},
        {"AdDelay", {"60"}},
        {"AdIds", {AdIds}},
        {"OpenWorldModeTest", {"1"}},
    };
    defaults = {ordered.begin(), ordered.end()};
    dd::remote::RemoteConfigClient::of(engine()).setDefaultsAsync(ordered);
    fetch();
    // Means that the fetch was started, not that it has finished, so the getters can query the
    // client before fetched values are active.
    is_initialized = true;
}

void RemoteValues::fetch() {
    log("Fetching data...");
    auto& client = dd::remote::RemoteConfigClient::of(engine());
    // The continuation runs when the client completes the fetch (at the start of a frame): it
    // touches no field, only writes log lines and starts the activation.
    client.fetchAsync(60.0)->continueWith([&client](TaskOutcome outcome) {
        switch (outcome) {
        case TaskOutcome::Canceled: log("Fetch canceled."); break;
        case TaskOutcome::Faulted: log("Fetch encountered an error."); break;
        case TaskOutcome::Completed: log("Fetch completed successfully!"); break;
        }
        // The outcome above is only logged; whether to activate is decided by the status the
        // client reports here.
        const dd::remote::FetchInfo info = client.info();
        switch (info.status) {
        case FetchStatus::Success:
            client.activateAsync();
            log("Remote data loaded and ready (last fetch time " +
                dd::remote::formatTime(info.fetchTime) + ").");
            break;
        case FetchStatus::Failure:
            // Other failure reasons get no line here, but the detail text below is still logged if
            // there is one.
            if (info.reason == FailureReason::Throttled)
                log("Fetch throttled until " + dd::remote::formatTime(info.throttleEndTime));
            else if (info.reason == FailureReason::Error)
                log("Fetch failed for unknown reason");
            break;
        case FetchStatus::Pending: log("Latest Fetch call still pending."); break;
        }
        if (info.status == FetchStatus::Failure && !info.detail.empty())
            dd::log::info("RemoteConfig: " + info.detail);
    });
}

ConfigValue RemoteValues::getRemoteValue(const std::string& key) {
    auto& client = dd::remote::RemoteConfigClient::of(engine());
    log("Getting Remote Value for Key: " + key + " Value:" + client.getValue(key).asString());
    return client.getValue(key);
}

bool RemoteValues::isFloorIDEnabled() {
    // The fallback before initialisation matches the registered default, "true".
    return is_initialized ? getRemoteValue("FloorID").asBool() : true;
}

bool RemoteValues::isOpenAdEnabled() {
    return is_initialized ? getRemoteValue("OpenAd").asBool() : true;
}

double RemoteValues::ModeNumberPos() {
    // Before initialisation this answers 0, which differs from the registered default of 1.
    return is_initialized ? getRemoteValue("OpenWorldModeTest").asDouble() : 0.0;
}

std::string RemoteValues::ReturnAdIds() {
    // The local field serves twice: directly before initialisation, and as the client's default
    // after it.
    return is_initialized ? getRemoteValue("AdIds").asString() : AdIds;
}

void RemoteValues::setTime1ForAds() {
    Time1ForAds = engine().clock().realTime;
}

bool RemoteValues::isDealayCompleteForAds() {
    // Before initialisation the delay is unknown, so the answer is false and the stamp stays
    // untouched.
    if (!is_initialized)
        return false;
    const double now = engine().clock().realTime;
    // An unset stamp counts as infinitely long ago.
    const double seconds = Time1ForAds ? now - *Time1ForAds : std::numeric_limits<double>::infinity();
    log("Value for Ad Delay is:" + number(getRemoteValue("AdDelay").asDouble()));
    log("Value for SecondsPassed is: " + number(seconds));
    // With a delay of 60 and a stamp of 40, a call at 100 gives 60 > 60 and answers false; at 101
    // it answers true and moves the stamp to 101. With no stamp, the first call after
    // initialisation passes for any finite delay.
    if (seconds > getRemoteValue("AdDelay").asDouble()) {
        Time1ForAds = now;
        return true;
    }
    return false;
}

static const dd::Register<RemoteValues> registerRemoteValues("RemoteValues", [](auto& t) {
    t.field("is_initialized", &RemoteValues::is_initialized);
    t.field("AdIds", &RemoteValues::AdIds);
    t.field("initializeOnStart", &RemoteValues::initializeOnStart);
    t.op("iniliaze", &RemoteValues::iniliaze);
    // Lets a caller restart the delay by name, without asking whether it has run out.
    t.op("setTime1ForAds", &RemoteValues::setTime1ForAds);
    t.staticField("Instance", &RemoteValues::Instance);
});

}  // namespace dd::services
