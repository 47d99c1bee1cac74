/*
 * Answers dependency checks at the next poll, and writes each named event to the engine's trace
 * and as one JSON line in a file. Collection starts switched off, and events logged while it is
 * off are dropped, not queued for later.
 */
#include "platform/analytics/analytics_client.h"

#include <fstream>

#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"

namespace dd {

AnalyticsClient::AnalyticsClient(Engine& engine) : engine_(engine) {}

void AnalyticsClient::checkAndFixDependencies(std::function<void(int)> done) {
    pending_.push_back(std::move(done));
}

void AnalyticsClient::poll() {
    if (pending_.empty())
        return;
    PreferenceStore& prefs = engine_.prefs();
    const int status =
        prefs.hasKey(kStatusSetting) ? prefs.getInt(kStatusSetting, kAvailable) : kAvailable;
    // A continuation may start another check; that one completes in the frame after.
    auto due = std::move(pending_);
    // A moved-from vector is only promised to be valid, so it is emptied explicitly before
    // continuations add to it.
    pending_.clear();
    for (auto& done : due)
        done(status);
}

void AnalyticsClient::setAnalyticsCollectionEnabled(bool enabled) {
    enabled_ = enabled;
}

void AnalyticsClient::logEvent(const std::string& name) {
    record(name, nullptr, 0);
}

void AnalyticsClient::logEvent(const std::string& name, const std::string& parameter, int value) {
    record(name, &parameter, value);
}

void AnalyticsClient::record(const std::string& name, const std::string* parameter, int value) {
    if (!enabled_)
        return;
    nlohmann::ordered_json fields = {{"name", name}};
    if (parameter)
        fields["parameters"] = {{*parameter, value}};
    engine_.trace().event("analytics", fields);
    // Only the file's line carries the time. logEvent("win", "level", 3) at 12.5 s appends
    // {"time":12.5,"name":"win","parameters":{"level":3}}.
    nlohmann::ordered_json line = {{"time", engine_.clock().realTime}};
    line.update(fields);
    const std::string file = paths::dataFolderFor(engine_.options().prefsFile) + "/analytics.jsonl";
    std::ofstream out(file, std::ios::app);
    if (!out)
        log::error("Analytics: cannot append to " + file);
    out << line.dump() << '\n';
}

}  // namespace dd
