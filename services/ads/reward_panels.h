#pragma once
// The countdown panels that give the player five seconds' notice before a rewarded ad, with a
// button to decline. The manager activates one; while active it counts down in real time (so
// it runs while the game is paused), then asks for the ad and closes itself.
#include <functional>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/widgets.h"

namespace dd::services {

class CountdownPanel : public dd::Behaviour {
  public:
    dd::ComponentRef<dd::Text> msg;
    /// Seconds left.
    int i = 5;
    /// The caller's reward, set by the manager.
    std::function<void()> Reward;

    /// The countdown routine; the panel starts it whenever its object is enabled.
    dd::Routine StartTimer();
    void onEnable() override { startRoutine(StartTimer()); }
    /// The decline button: stops the countdown and closes the panel.
    virtual void Nothanks();

  protected:
    /// What the countdown ends in.
    virtual void requestAd() = 0;
};

/// Before a rewarded interstitial; declining shows an interstitial instead.
class RewardedInterPanel : public CountdownPanel {
  public:
    void Nothanks() override;

  protected:
    void requestAd() override;
};

/// Before a rewarded ad; declining shows nothing.
class UnlockCharacterPanel : public CountdownPanel {
  protected:
    void requestAd() override;
};

}  // namespace dd::services
