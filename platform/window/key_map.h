#pragma once
// Which game key a key press is. Driving keys are places on the keyboard: W A S D, Q and E
// beside them, the digits, the arrows and the other keys without a letter are found by where
// they sit (their scancode), so they are in the same place on every layout (on a French
// keyboard the accelerator is the key labelled Z, where W is on an English one). Every other
// letter means its letter: the camera is the key labelled C, restart the key labelled R,
// wherever the layout puts them.
#include <optional>
#include <string_view>

#include "platform/frame/input.h"

namespace dd::window {

/// A physical key by its USB HID usage code, which is what SDL's scancodes are.
enum class Scancode : int {
    A = 4,  ///< A..Z run 4..29 in alphabetical order
    Z = 29,
    Digit1 = 30,  ///< 1..9 run 30..38, then 0 at 39
    Digit0 = 39,
    Return = 40,
    Escape = 41,
    Space = 44,
    F11 = 68,
    PageUp = 75,
    PageDown = 78,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    KeypadEnter = 88,
    LeftShift = 225,
    RightShift = 229,
};

/// The game key for a press of the key at `scancode` that the layout gives the character
/// `layoutChar` (its lower-case Unicode letter, or 0); nothing for keys the game does not use.
std::optional<Key> keyFor(int scancode, char32_t layoutChar);

/// The scancode of a key by the browser's name for its place (KeyboardEvent.code: "KeyA",
/// "Digit1", "ArrowLeft", "ShiftRight", ...); 0 for a place the game does not use.
int scancodeForCode(std::string_view code);

}  // namespace dd::window
