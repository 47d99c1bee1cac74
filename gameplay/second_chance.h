#pragma once
// The second chance after a red light in a career level: while a rewarded video is available
// and a violation is pending, the dialog is open and the game held. Watching the video lets the
// level go on (the violation stays pending, so a later video offers it again); closing the
// dialog ends the level with the traffic-signal result.
#include "platform/object/handle.h"

namespace dd {
class Behaviour;
}

namespace dd::gameplay {

class SecondChance {
  public:
    /// `videoLoaded` is UIManager.rewardedVideoLoaded, `violationPending`
    /// ViolationDetector.isViolationTrue; `owner` is the HUD (its engine's time and scenes).
    SecondChance(const dd::Behaviour& owner, bool& videoLoaded, const bool& violationPending,
                 const dd::ObjectRef& dialog)
        : owner_(owner), videoLoaded_(videoLoaded), pending_(violationPending), dialog_(dialog) {}

    /// Every frame: opens the dialog and holds the game while the offer stands, but not while
    /// the level is being left (every way out has set time back to normal for the next scene).
    void offerIfDue();
    /// A rewarded video is ready (OnRewardedVideoLoad).
    void videoReady();
    /// The video was watched (onVideoWatch, RewardedVideoCompleted): the level goes on.
    void watched();
    /// The dialog's close button (OnCrossVide): the level ends with "TrafficSignalViolation".
    void declined();

  private:
    void close();
    const dd::Behaviour& owner_;
    bool& videoLoaded_;
    const bool& pending_;
    const dd::ObjectRef& dialog_;
};

}  // namespace dd::gameplay
