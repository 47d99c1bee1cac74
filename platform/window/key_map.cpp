/*
 * Translates physical keys into game keys. A press is first looked up by scancode in a table of
 * places; failing that, the letter the layout gives it decides, unless that letter already belongs
 * to a place. Browser key names are turned into the same scancodes, so keyFor can serve both
 * sources.
 */
#include "platform/window/key_map.h"

#include <iterator>
#include <utility>

namespace dd::window {
namespace {

constexpr int code(Scancode s) {
    return static_cast<int>(s);
}
constexpr int letter(char c) {
    // Takes lower case a to z: 'w' is 22 after 'a', giving 4 + 22 = 26.
    return code(Scancode::A) + (c - 'a');
}

// Keys found by where they sit. A new driving key goes here.
constexpr std::pair<int, Key> kByPlace[] = {
    {letter('w'), Key::W},
    {letter('a'), Key::A},
    {letter('s'), Key::S},
    {letter('d'), Key::D},
    {letter('q'), Key::Q},
    {letter('e'), Key::E},
    {code(Scancode::Digit1) + 0, Key::Digit1},
    {code(Scancode::Digit1) + 1, Key::Digit2},
    {code(Scancode::Digit1) + 2, Key::Digit3},
    {code(Scancode::Digit1) + 3, Key::Digit4},
    {code(Scancode::Digit1) + 4, Key::Digit5},
    {code(Scancode::Digit1) + 5, Key::Digit6},
    {code(Scancode::Digit1) + 6, Key::Digit7},
    {code(Scancode::Digit1) + 7, Key::Digit8},
    {code(Scancode::Digit1) + 8, Key::Digit9},
    {code(Scancode::Digit0), Key::Digit0},
    {code(Scancode::Return), Key::Return},
    {code(Scancode::KeypadEnter), Key::Return},
    {code(Scancode::Escape), Key::Escape},
    {code(Scancode::Space), Key::Space},
    {code(Scancode::F11), Key::F11},
    {code(Scancode::PageUp), Key::PageUp},
    {code(Scancode::PageDown), Key::PageDown},
    {code(Scancode::Left), Key::Left},
    {code(Scancode::Right), Key::Right},
    {code(Scancode::Up), Key::Up},
    {code(Scancode::Down), Key::Down},
    {code(Scancode::LeftShift), Key::LeftShift},
    {code(Scancode::RightShift), Key::RightShift},
};

// Tells keyFor which letters are reserved for their place and must not be matched by label.
bool placed(Key key) {
    for (const auto& [scancode, k] : kByPlace)
        if (k == key)
            return true;
    return false;
}

}  // namespace

std::optional<Key> keyFor(int scancode, char32_t layoutChar) {
    for (const auto& [place, key] : kByPlace)
        if (place == scancode)
            return key;
    // A letter means its letter, unless that letter is a driving key: those only come from
    // their place, or the French Z key (where W sits) and W key would both accelerate.
    if (layoutChar >= U'a' && layoutChar <= U'z') {
        // Relies on Key listing A to Z in sequence: 'c' gives Key::A + 2.
        const Key key = static_cast<Key>(static_cast<int>(Key::A) + (layoutChar - U'a'));
        // On a French keyboard the key labelled W sits at scancode 29, which is not in the table;
        // its 'w' is reserved, so the press maps to nothing.
        if (!placed(key))
            return key;
    }
    return std::nullopt;
}

// Names are case-sensitive and matched whole: "KeyC" gives 4 + 2 = 6, "Digit3" gives 30 + 2 = 32.
int scancodeForCode(std::string_view name) {
    if (name.size() == 4 && name.substr(0, 3) == "Key" && name[3] >= 'A' && name[3] <= 'Z')
        return code(Scancode::A) + (name[3] - 'A');
    // Zero is split off because its code, 39, comes after nine's instead of before one's.
    if (name.size() == 6 && name.substr(0, 5) == "Digit" && name[5] >= '0' && name[5] <= '9')
        return name[5] == '0' ? code(Scancode::Digit0) : code(Scancode::Digit1) + (name[5] - '1');
    static constexpr std::pair<std::string_view, Scancode> kNamed[] = {
        {"Enter", Scancode::Return},        {"Escape", Scancode::Escape},
        {"Space", Scancode::Space},         {"F11", Scancode::F11},
        {"PageUp", Scancode::PageUp},       {"PageDown", Scancode::PageDown},
        {"ArrowRight", Scancode::Right},    {"ArrowLeft", Scancode::Left},
        {"ArrowDown", Scancode::Down},      {"ArrowUp", Scancode::Up},
        {"NumpadEnter", Scancode::KeypadEnter}, {"ShiftLeft", Scancode::LeftShift},
        {"ShiftRight", Scancode::RightShift},
    };
    for (const auto& [n, s] : kNamed)
        if (n == name)
            return code(s);
    // No Scancode has the value 0, so it cannot be mistaken for a key.
    return 0;
}

}  // namespace dd::window
