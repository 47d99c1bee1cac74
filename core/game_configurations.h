#pragma once
// Level counts the whole game shares.

namespace dd::core {

struct GameConfigurations {
    /// Number of career levels.
    static constexpr int TotalLevels = 10;
    /// Unlocked level count of a fresh install (the game manager's default).
    static constexpr int UnlockedLevelsAtStart = 1;
};

}  // namespace dd::core
