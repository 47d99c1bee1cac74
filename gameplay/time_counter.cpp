/*
 * Keeps a countdown as text in a label. start() settles the label's text and splits it once into a
 * minutes and a seconds string; the repeating Counter() then works from those strings, and
 * MinutesSeconds() takes a second off and writes the result back to the label. A text set after
 * start() therefore does not change what the ticks count from, and startTimer() has to come after
 * start().
 */
#include "gameplay/time_counter.h"

#include <array>
#include <charconv>
#include <optional>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/log.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"

namespace dd::gameplay {

namespace {

// The clock's start text for each career level, by "LevelID" 1..10.
constexpr std::array<const char*, 10> kStartText = {"5:30",  "7:30",  "8:20",  "9:30",  "11:10",
                                                    "11:30", "12:10", "13:30", "14:30", "15:30"};

// The integer a clock part holds; nullopt when it is not one.
std::optional<int> parse(const std::string& part) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12a"; an empty part fails through the error code.
    if (error != std::errc() || end != part.data() + part.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string TimeCounter::text() const {
    const dd::Text* label = timeText.get();
    return label ? label->text : std::string();
}

void TimeCounter::setText(const std::string& value) {
    if (dd::Text* label = timeText.get())
        label->text = value;
}

void TimeCounter::start() {
    if (!core::scene::freeMode(engine()))
        SetLevelTime(core::scene::prefInt(engine(), core::PrefKeys::LevelID));
    const std::string clock = text();
    const auto colon = clock.find(':');
    minutesString = clock.substr(0, colon);
    // "5:30" splits into "5" and "30". Without a colon the whole text lands in the minutes and the
    // seconds stay empty, which the first tick rejects.
    secondsString = colon == std::string::npos ? std::string() : clock.substr(colon + 1);
}

void TimeCounter::SetLevelTime(int levelID) {
    if (levelID >= 1 && levelID <= static_cast<int>(kStartText.size()))
        setText(kStartText[static_cast<std::size_t>(levelID - 1)]);
}

void TimeCounter::SetLevelTimeForFreeMode(int level) {
    setText(level == 1 ? "60:30" : "9:59");
}

void TimeCounter::startTimer() {
    if (text().find("0:00") != std::string::npos)
        return;
    // The name matches the registration below and both cancelInvoke calls, so they must change
    // together.
    invokeRepeating("Counter", 1.0, 1.0);
}

void TimeCounter::Counter() {
    // Zero is tested before the subtraction: the tick that shows 0:00 leaves the repeat running,
    // and the next one cancels it.
    if (parse(minutesString) == 0 && secondsString == "00") {
        cancelInvoke("Counter");
        return;
    }
    MinutesSeconds(minutesString, secondsString);
}

void TimeCounter::MinutesSeconds(const std::string& minutes, const std::string& seconds) {
    // Counter() passes the member strings by reference, so both numbers are taken before either
    // string is rewritten.
    const std::optional<int> m = parse(minutes), s = parse(seconds);
    if (!m || !s) {
        // A clock text that is not "minutes:seconds" cannot tick; stop rather than show junk.
        dd::log::error("TimeCounter: clock text \"" + text() + "\" is not minutes:seconds");
        cancelInvoke("Counter");
        return;
    }
    // Borrows a minute: 5:00 becomes 4:59.
    if (seconds.find("00") != std::string::npos) {
        minutesString = std::to_string(*m - 1);
        secondsString = "59";
    } else {
        secondsString = std::to_string(*s - 1);
    }
    // 5:10 gives "9", padded to 5:09. Padding also turns "0" into "00", the form that the borrow
    // above and Counter()'s stop test look for.
    if (secondsString.size() == 1)
        secondsString = "0" + secondsString;
    setText(minutesString + ":" + secondsString);
}

static const dd::Register<TimeCounter> registerTimeCounter("TimeCounter", [](auto& t) {
    t.field("timeText", &TimeCounter::timeText);
    t.field("minutesString", &TimeCounter::minutesString);
    t.field("secondsString", &TimeCounter::secondsString);
    t.op("SetLevelTime", &TimeCounter::SetLevelTime);
    t.op("SetLevelTimeForFreeMode", &TimeCounter::SetLevelTimeForFreeMode);
    t.op("startTimer", &TimeCounter::startTimer);
    t.op("Counter", &TimeCounter::Counter);
});

}  // namespace dd::gameplay
