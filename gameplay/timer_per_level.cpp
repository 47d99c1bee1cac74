/*
 * Holds the seconds left in one float and rebuilds the label from it. start() loads the float from
 * the table by career level, and update() takes the frame's game time off it until the threshold
 * is reached, then goes to GameOver() instead. Free mode rests on the time being 0: update() lands
 * in GameOver(), which just returns there.
 */
#include "gameplay/timer_per_level.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/preference_keys.h"
#include "core/scene_helpers.h"
#include "platform/base/preference_store.h"
#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"

namespace dd::gameplay {

namespace {

// Seconds of game time each career level gets, by "LevelID" 1..10.
constexpr std::array<float, 10> kBudget = {200, 300, 400, 550, 650, 720, 740, 770, 800, 850};

// Time left at or below this ends the level (the label shows 00:00 for its last part).
constexpr float kExpired = 0.4f;

}  // namespace

void TimerPerLevel::start() {
    if (core::scene::freeMode(engine())) {
        time = 0.0f;
        return;
    }
    LevelID = core::scene::prefInt(engine(), core::PrefKeys::LevelID);
    if (LevelID >= 1 && LevelID <= static_cast<int>(kBudget.size()))
        time = kBudget[static_cast<std::size_t>(LevelID - 1)];
}

void TimerPerLevel::update() {
    // Tested before the subtraction, so the frame that crosses the threshold still draws its text
    // and the next one calls GameOver().
    if (time <= kExpired) {
        GameOver();
        return;
    }
    time -= static_cast<float>(engine().clock().deltaTime);
    TimerForMinutes = std::floor(time / 60.0f);
    // 125.7 seconds left give 2 and 5, shown as 02:05. Both parts are floored because the format
    // rounds: 59.7 would otherwise show as 60.
    TimerForSeconds = std::floor(std::fmod(time, 60.0f));
    if (dd::Text* label = TimerMinutesText.get()) {
        char text[32];
        std::snprintf(text, sizeof text, "%02.0f:%02.0f", static_cast<double>(TimerForMinutes),
                      static_cast<double>(TimerForSeconds));
        label->text = text;
    }
}

void TimerPerLevel::GameOver() {
    if (core::scene::freeMode(engine())) {
        time = 0.0f;
        return;
    }
    core::scene::endLevel(engine(), core::ResultCodes::TimesUp);
}

static const dd::Register<TimerPerLevel> registerTimerPerLevel("TimerPerLevel", [](auto& t) {
    t.field("TimerForMinutes", &TimerPerLevel::TimerForMinutes);
    t.field("TimerForSeconds", &TimerPerLevel::TimerForSeconds);
    t.field("time", &TimerPerLevel::time);
    t.field("TimerMinutesText", &TimerPerLevel::TimerMinutesText);
    t.field("LevelID", &TimerPerLevel::LevelID);
    t.op("GameOver", &TimerPerLevel::GameOver);
});

}  // namespace dd::gameplay
