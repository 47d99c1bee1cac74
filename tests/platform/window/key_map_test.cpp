// Driving keys by their place on the keyboard, letters by the layout's letter.
#include <gtest/gtest.h>

#include "platform/window/key_map.h"

namespace dd::window {
namespace {

// Turns a QWERTY letter into the scancode of the key at that place, counting from A: 'c' is two
// after 'a', so at('c') is Scancode::A + 2. It relies on the letter scancodes being consecutive
// and takes only lowercase a to z, as nothing checks the range.
constexpr int at(char qwertyLetter) {
    return static_cast<int>(Scancode::A) + (qwertyLetter - 'a');
}

TEST(KeyMap, DrivingKeysByPlaceLettersByTheLayout) {
    struct Case {
        const char* what;
        int scancode;
        // Zero where the key prints no character, as for the arrows and keypad Enter.
        char32_t printed;  // what the layout prints on the key
        // Empty when the press must not reach the game as any key.
        std::optional<Key> expected;
    };
    // Place and letter disagree in the AZERTY and Dvorak rows, which shows which one wins.
    // Scancode at('w') printing z still gives W, while at('i') printing c gives C by its letter.
    // The Cyrillic row prints a character that looks like a Latin c but is a different code point,
    // so it must not match.
    const Case cases[] = {
        {"QWERTY W accelerates", at('w'), U'w', Key::W},
        {"QWERTY C is the camera", at('c'), U'c', Key::C},
        {"AZERTY Z key, W's place, accelerates", at('w'), U'z', Key::W},
        {"AZERTY W key, Z's place, is not a second accelerator", at('z'), U'w', std::nullopt},
        {"AZERTY A key, Q's place, is the left indicator", at('q'), U'a', Key::Q},
        {"AZERTY Q key, A's place, steers left", at('a'), U'q', Key::A},
        {"AZERTY digit row prints & for 1: still gear 1", static_cast<int>(Scancode::Digit1),
         U'&', Key::Digit1},
        {"Dvorak C, on QWERTY's I, is the camera", at('i'), U'c', Key::C},
        {"Dvorak R, on QWERTY's O, restarts", at('o'), U'r', Key::R},
        {"Dvorak O, on QWERTY's S, brakes by place", at('s'), U'o', Key::S},
        {"the arrows have no letter", static_cast<int>(Scancode::Up), 0, Key::Up},
        {"keypad Enter is Return", static_cast<int>(Scancode::KeypadEnter), 0, Key::Return},
        {"Cyrillic letters name no key of ours", at('c'), U'с', std::nullopt},
        {"Tab is not a game key", 43, U'\t', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keyFor(c.scancode, c.printed), c.expected);
    }
}

TEST(KeyMap, BrowserKeyPlacesAreTheScancodesOfTheSameKeys) {
    struct Case {
        const char* code;
        int scancode;
    };
    // Names must match whole and in case: "Keya" is lowercase, "KeyAB" has a letter too many, and
    // "Key" and "Digit" stop short. Each must give 0, as must the empty name, rather than a
    // neighbouring scancode.
    const Case cases[] = {
        {"KeyA", static_cast<int>(Scancode::A)},   {"KeyZ", static_cast<int>(Scancode::Z)},
        {"Digit1", static_cast<int>(Scancode::Digit1)}, {"Digit9", static_cast<int>(Scancode::Digit1) + 8},
        {"Digit0", static_cast<int>(Scancode::Digit0)}, {"ArrowLeft", static_cast<int>(Scancode::Left)},
        {"NumpadEnter", static_cast<int>(Scancode::KeypadEnter)},
        {"ShiftRight", static_cast<int>(Scancode::RightShift)},
        // Places the game does not use, and names that only look like ours.
        {"Tab", 0}, {"Key", 0}, {"Keya", 0}, {"KeyAB", 0}, {"Digit", 0}, {"Numpad1", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(scancodeForCode(c.code), c.scancode);
    }
    // The same press through the browser's place name as through the desktop's scancode.
    EXPECT_EQ(keyFor(scancodeForCode("KeyQ"), U'a'), Key::Q) << "AZERTY A on Q's place";
}

}  // namespace
}  // namespace dd::window
