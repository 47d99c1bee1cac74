#pragma once
// The analytics client: checks its dependencies, then records named events with an optional
// integer parameter. This stand-in keeps everything on the machine: each recorded event is
// appended to analytics.jsonl in the run's data folder (beside the preference file) and written to the trace as an
// "analytics" event.
//
// The dependency check completes in a later frame (at the next input poll), on the main thread,
// with status 0 (available), or with the integer stored under the preference
// "analytics.dependency_status" when that key exists (tests use it to make the check fail).
#include <functional>
#include <string>
#include <vector>

#include "platform/frame/engine_system.h"

namespace dd {

class Engine;

class AnalyticsClient : public EngineSystem {
  public:
    /// The preference that overrides the dependency-check status.
    static constexpr const char* kStatusSetting = "analytics.dependency_status";
    /// Status code of an available client.
    static constexpr int kAvailable = 0;

    /// Made by the engine (Engine::analytics()).
    explicit AnalyticsClient(Engine& engine);

    /// Starts the dependency check; `done(status)` runs in a later frame.
    void checkAndFixDependencies(std::function<void(int status)> done);
    /// Switches event collection on or off; events logged while it is off are not recorded.
    void setAnalyticsCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return enabled_; }
    /// Records an event without parameters.
    void logEvent(const std::string& name);
    /// Records an event with one integer parameter.
    void logEvent(const std::string& name, const std::string& parameter, int value);

    /// Delivers finished dependency checks (frame step 1).
    void poll() override;

  private:
    void record(const std::string& name, const std::string* parameter, int value);

    Engine& engine_;
    bool enabled_ = false;
    std::vector<std::function<void(int)>> pending_;
};

}  // namespace dd
