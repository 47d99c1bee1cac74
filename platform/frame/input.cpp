/*
 * Keeps what each key did this frame and whether it is still held. beginFrame wipes the press and
 * release marks and the pointers but not the held keys, so it must run before the frame's new
 * events arrive. A press and release between two calls leaves both marks set.
 */
#include "platform/frame/input.h"

#include <string>

namespace dd {
namespace {

// Indexed by Key's numeric value, so the order must match the enum; the assert below checks only
// the count.
constexpr const char* kNames[] = {
    "A",      "B",      "C",        "D",         "E",          "F",  "G",    "H",    "I",
    "J",      "K",      "L",        "M",         "N",          "O",  "P",    "Q",    "R",
    "S",      "T",      "U",        "V",         "W",          "X",  "Y",    "Z",    "0",
    "1",      "2",      "3",        "4",         "5",          "6",  "7",    "8",    "9",
    "Escape", "PageUp", "PageDown", "LeftShift", "RightShift", "Up", "Down", "Left", "Right",
    "Space",  "Return", "F11",      "PadA",      "PadB",
    "PadY",   "PadBack"};
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

std::optional<Key> Input::keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i])
            return static_cast<Key>(i);
    }
    // Letters are accepted in either case.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return static_cast<Key>(name[0] - 'a');
    }
    return std::nullopt;
}

const char* Input::keyName(Key key) {
    return kNames[index(key)];
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    pointers_.clear();
}

void Input::pressKey(Key k) {
    // A repeated press of a held key sets no new down mark.
    if (!held_[index(k)])
        down_[index(k)] = true;
    held_[index(k)] = true;
}

void Input::releaseKey(Key k) {
    if (held_[index(k)] || down_[index(k)])
        up_[index(k)] = true;
    held_[index(k)] = false;
}

}  // namespace dd
