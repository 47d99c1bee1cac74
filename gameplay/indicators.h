#pragma once
// The turn indicators: the left and right buttons toggle their side (switching the other side
// on goes straight across), light the HUD blinker and the vehicle's lamp, and set the driver's
// turn. An indicator may stay on for 15 s; the HUD decides what running out of that time costs.
// The countdown and the blinking are the HUD's operations WaitForTurn and IndicatorAnimation,
// scheduled by name on it.
#include "platform/object/handle.h"

namespace dd {
class Behaviour;
}

namespace dd::core {
struct DriverInput;
}

namespace dd::gameplay {

class Indicators {
  public:
    enum class Side { Left, Right };
    /// The HUD's scene fields the indicators work on.
    struct Parts {
        bool& left;        ///< leftIndicator
        bool& right;       ///< rightIndicator
        float& turnTimer;  ///< seconds left before an indicator left on is a violation
        const dd::ObjectRef& leftLight;
        const dd::ObjectRef& rightLight;
    };
    /// `owner` is the HUD, on which the countdown and the blinking are scheduled; the turn is
    /// written to `input`.
    Indicators(dd::Behaviour& owner, core::DriverInput& input, Parts parts)
        : owner_(owner), input_(input), parts_(parts) {}

    /// A click of one side's button.
    void click(Side side);
    /// One second of the countdown (WaitForTurn); true in the second it runs out, which also
    /// ends the countdown (the blinking goes on, and so does the indicator).
    bool countDown();
    /// Half a second of blinking (IndicatorAnimation): each side that is on flips its blinker.
    void blink();

  private:
    void stopTimers();
    dd::Behaviour& owner_;
    core::DriverInput& input_;
    Parts parts_;
};

}  // namespace dd::gameplay
