#pragma once
// Five remotely configurable values (two feature switches, an ad delay, the ad ids and a mode
// number) with their defaults: registers the defaults, fetches once, activates what came and
// answers typed queries. Every step is a log line starting "RemoteConfig::".
#include <map>
#include <optional>
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/remote_config/remote_config_client.h"

namespace dd::services {

class RemoteValues : public dd::Behaviour {
  public:
    /// The engine's component created most recently, or nullptr.
    static RemoteValues* Instance(dd::Engine& engine);
    /// Start of the current ad-delay period (engine real-time seconds); unset: long ago.
    static std::optional<double> Time1ForAds;

    bool is_initialized = false;
    /// Default and fallback of "AdIds".
    std::string AdIds;
    /// Whether the component initialises itself when it starts (the splash scene sets it).
    bool initializeOnStart = false;
    std::map<std::string, dd::remote::ConfigValue> defaults;

    void awake() override;
    void start() override;

    /// Registers the defaults and starts the one fetch; does nothing the second time.
    void iniliaze();
    /// The client's value for `key`, with a log line.
    dd::remote::ConfigValue getRemoteValue(const std::string& key);
    bool isFloorIDEnabled();
    bool isOpenAdEnabled();
    double ModeNumberPos();
    std::string ReturnAdIds();
    /// True, restarting the period, once more than "AdDelay" seconds have passed.
    bool isDealayCompleteForAds();
    void setTime1ForAds();
    /// Writes "RemoteConfig::" + msg to the log.
    static void log(const std::string& msg);

  private:
    void fetch();
};

}  // namespace dd::services
