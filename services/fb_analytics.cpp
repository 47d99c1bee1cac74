/*
 * Holds analytics events back until the client's dependency check has passed. The awake step makes
 * this component the current instance and starts the check, whose status arrives in
 * onDependencies. Only the available status switches collection on and raises ready_, which both
 * LogEvent overloads test; a dropped event is not queued for later.
 */
#include "services/fb_analytics.h"

#include "platform/analytics/analytics_client.h"
#include "platform/frame/engine.h"
#include "platform/frame/singleton.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::services {

FbAnalytics* FbAnalytics::ins(dd::Engine& engine) {
    return dd::Singleton<FbAnalytics>::get(engine.world());
}

void FbAnalytics::awake() {
    dd::Singleton<FbAnalytics>::takeNewest(*this);
    // The check can end after this component is gone, so the callback looks it up again and does
    // nothing if it is missing.
    dd::ComponentRef<FbAnalytics> self = this;
    engine().analytics().checkAndFixDependencies([self](int status) {
        if (FbAnalytics* logger = self.get())
            logger->onDependencies(status);
    });
}

void FbAnalytics::onDependencies(int status) {
    dependencyStatus = status;
    if (status != dd::AnalyticsClient::kAvailable)
        return;  // stays silent for the rest of the run
    engine().analytics().setAnalyticsCollectionEnabled(true);
    ready_ = true;
}

void FbAnalytics::LogEvent(const std::string& info) {
    if (ready_)
        engine().analytics().logEvent(info);
}

void FbAnalytics::LogEvent(const std::string& info, const std::string& parameterName,
                           int parameterValue) {
    if (ready_)
        engine().analytics().logEvent(info, parameterName, parameterValue);
}

static const dd::Register<FbAnalytics> registerFbAnalytics("FbAnalytics", [](auto& t) {
    t.field("dependencyStatus", &FbAnalytics::dependencyStatus);
    // The cast picks the one-argument overload, since the bare name is ambiguous.
    t.op("LogEvent",
         static_cast<void (FbAnalytics::*)(const std::string&)>(&FbAnalytics::LogEvent));
    t.staticField("ins", &FbAnalytics::ins);
});

}  // namespace dd::services
