#pragma once
// The direction through a junction, and its name on the indicator state `UIManager.turn`
// ("Left", "Right", "Straight" for off). The game judges and plans in the enum; only that
// shared state and the logs hold the names.
#include <string_view>

namespace dd::core {

enum class Turn { Straight, Left, Right };

/// "Left", "Right" or "Straight".
constexpr const char* turnName(Turn turn) {
    switch (turn) {
        case Turn::Left:
            return "Left";
        case Turn::Right:
            return "Right";
        case Turn::Straight:
            break;
    }
    return "Straight";
}

/// The turn a name stands for; anything but "Left" and "Right" is straight (off).
constexpr Turn turnNamed(std::string_view name) {
    if (name == turnName(Turn::Left))
        return Turn::Left;
    if (name == turnName(Turn::Right))
        return Turn::Right;
    return Turn::Straight;
}

}  // namespace dd::core
