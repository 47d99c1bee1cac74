#pragma once
// What the window backend reports each poll, in the engine's own terms (no SDL types). The
// input layer turns these into its key, pointer, controller and tilt state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"

namespace dd::window {

/// Game-controller buttons and axes in the standard layout.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    Other
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct Event {
    enum class Type {
        Quit,         ///< window closed
        Resized,      ///< x, y = new drawable size in pixels
        FocusLost,    ///< the app lost input focus (paused)
        FocusGained,  ///< the app regained input focus (resumed)
        KeyDown,      ///< key (repeats are dropped)
        KeyUp,
        PointerDown,  ///< pointer id (0 = mouse, touch fingers 1…), x, y in window pixels
        PointerMove,
        PointerUp,
        PadButtonDown,  ///< padButton
        PadButtonUp,
        PadAxisMove,  ///< padAxis, value in -1…1 (triggers 0…1)
        Tilt,         ///< accelerometer: x, y, z in m/s² in device space
    };
    Type type = Type::Quit;
    std::optional<dd::Key> key;  ///< the game key (key_map.h), none for keys the game does not use
    std::string keyName;         ///< the backend's name for the key
    PadButton padButton = PadButton::Other;
    PadAxis padAxis = PadAxis::LeftX;
    std::int64_t pointer = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float value = 0.0f;
};

using Events = std::vector<Event>;

}  // namespace dd::window
