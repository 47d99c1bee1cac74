#pragma once
// The persistent analytics logger: forwards the game's named events to the analytics client
// once the client's dependency check has succeeded. Events before that are dropped.
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd::services {

class FbAnalytics : public dd::Behaviour {
  public:
    /// The engine's logger created most recently, or nullptr.
    static FbAnalytics* ins(dd::Engine& engine);

    /// The client's dependency status; 7 (unavailable for another reason) until the check ends.
    int dependencyStatus = 7;

    void awake() override;

    /// Logs an event without parameters, if collection is on; otherwise it is lost.
    void LogEvent(const std::string& info);
    /// Logs an event with one integer parameter, if collection is on.
    void LogEvent(const std::string& info, const std::string& parameterName, int parameterValue);
    /// True once collection has been switched on.
    bool ready() const { return ready_; }

  private:
    void onDependencies(int status);
    bool ready_ = false;
};

}  // namespace dd::services
