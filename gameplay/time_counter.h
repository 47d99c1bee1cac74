#pragma once
// A text countdown clock ("5:30"): once started it takes one second off its text every second
// of game time and stops at "0:00". It only shows; it ends nothing.
#include <string>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace dd {
class Text;
}

namespace dd::gameplay {

class TimeCounter : public dd::Behaviour {
  public:
    dd::ComponentRef<dd::Text> timeText;
    std::string minutesString;  ///< minutes part the ticks work from
    std::string secondsString;  ///< seconds part, two digits once ticked

    void start() override;
    /// Sets the clock text from the career table; levels outside 1..10 leave it unchanged.
    void SetLevelTime(int levelID);
    /// "60:30" for level 1, "9:59" for any other.
    void SetLevelTimeForFreeMode(int level);
    /// Starts ticking every second, unless the text holds "0:00".
    void startTimer();
    /// One tick; cancels the ticking at zero.
    void Counter();
    /// Takes one second off and rewrites the text.
    void MinutesSeconds(const std::string& minutes, const std::string& seconds);

  private:
    std::string text() const;
    void setText(const std::string& value);
};

}  // namespace dd::gameplay
