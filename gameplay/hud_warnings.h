#pragma once
// What a fault costs on screen: the four warning banners (collision, turn without indicator,
// indicator left on, red light), the life icons, and the feel of a hit that cost a life. The
// rule components show their own banner for 2 s; the HUD hides them all in free mode's start.
#include <string>
#include <vector>

#include "platform/object/handle.h"

namespace dd {
class AudioSource;
class Behaviour;
}  // namespace dd

namespace dd::gameplay {

class HudWarnings {
  public:
    /// The HUD's scene fields.
    struct Parts {
        const std::vector<dd::ObjectRef>& lives;  ///< life icons, one per life
        const dd::ObjectRef& trafficSignalViolation;
        const dd::ObjectRef& turnWithoutIndicator;
        const dd::ObjectRef& indicatorNotSwitchedOff;
        const dd::ObjectRef& collideWithObject;
        const dd::ComponentRef<dd::AudioSource>& audioSource;
        const std::string& collisionSound;  ///< clip resource path
    };
    /// `owner` is the HUD (its engine's camera).
    HudWarnings(const dd::Behaviour& owner, Parts parts) : owner_(owner), parts_(parts) {}

    /// All four banners hidden.
    void hideAll();
    /// Hides the life icon at index `livesLeft`, so the icons shown are the lives left.
    void updateLives(int livesLeft);
    /// The collision sound and a short shake of the view.
    void collisionFeedback();
    /// The indicator-left-on banner.
    void indicatorLeftOn(bool shown);

  private:
    const dd::Behaviour& owner_;
    Parts parts_;
};

}  // namespace dd::gameplay
