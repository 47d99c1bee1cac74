#pragma once
// Every preference key the game reads or writes, and the result codes a finished level hands
// to the result scene under "GameOver". Scenes talk to each other only through these.
#include <array>
#include <string_view>

namespace dd::core {

namespace PrefKeys {
inline constexpr const char* FreeMode = "FreeMode";            // int: 1 free mode, 0 career
inline constexpr const char* LevelID = "LevelID";              // int: career level 1..10
inline constexpr const char* CarID = "CarID";                  // int: vehicle of the level 1..4
inline constexpr const char* FreeModeCarID = "FreeModeCarID";  // int: free-mode vehicle 1..4
inline constexpr const char* UnlockedLevel = "UnlockedLevel";  // int: highest unlocked level
inline constexpr const char* GameOver = "GameOver";            // string: result code below
inline constexpr const char* CallRU = "CallRU";        // int: completions since the rating prompt
inline constexpr const char* RateUs = "RateUs";        // int: non-zero, never prompt again
inline constexpr const char* rateUs = "rateUs";        // string: "rated"
inline constexpr const char* Rateuskey = "Rateuskey";  // string: "true" when rated
inline constexpr const char* unlockedLevelsKey = "unlockedLevelsKey";  // int: game manager's count
inline constexpr const char* gamecountkey = "gamecountkey";            // int: game-manager starts
inline constexpr const char* VehicleTexture = "VehicleTexture";        // int: chosen body texture
inline constexpr const char* userConsent = "userConsent";              // int: 1 consent, 0 none
inline constexpr const char* TermsShown = "TermsShown";                // int: 1 once answered
// The player's settings (the settings dialog of the main menu).
inline constexpr const char* MasterVolume = "MasterVolume";        // int: percent, default 100
inline constexpr const char* SteeringMode = "SteeringMode";        // string: "tilt" or "keys"
inline constexpr const char* TiltSensitivity = "TiltSensitivity";  // int: percent, default 100
inline constexpr const char* StartCameraView = "StartCameraView";  // int: view 1..3, default 1
}  // namespace PrefKeys

namespace ResultCodes {
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* TimesUp = "Time'sUp";
inline constexpr const char* Crashed = "Crashed";
inline constexpr const char* TrafficSignalViolation = "TrafficSignalViolation";
inline constexpr const char* Violation1 = "Violation1";  // turned without the indicator
inline constexpr const char* Violation2 = "Violation2";  // indicator not switched off

/// The order in which the result screen tests a stored code (by substring).
inline constexpr std::array<std::string_view, 6> InTestOrder = {
    LevelComplete, TimesUp, Crashed, TrafficSignalViolation, Violation1, Violation2};

/// The first code of InTestOrder contained in `stored`, or "" when it holds none.
constexpr std::string_view match(std::string_view stored) {
    for (std::string_view code : InTestOrder)
        if (stored.find(code) != std::string_view::npos)
            return code;
    return {};
}
}  // namespace ResultCodes

}  // namespace dd::core
