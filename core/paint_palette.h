#pragma once
// The body paints the player can choose on the paint screen. "VehicleTexture" stores the
// index of the chosen one; index 0 is each truck's own factory paint, 1.. the colours below.
// The gameplay scenes paint the player's trucks with it.
#include <array>
#include <optional>

#include "platform/base/color.h"

namespace dd::core {

namespace PaintPalette {

inline constexpr std::array<const char*, 5> Colours = {"#2f6fd6", "#f0b020", "#2f9e4f", "#e8e8e8",
                                                       "#6a3fb5"};
/// Choices on the paint screen, the factory paint included.
inline constexpr int Count = static_cast<int>(Colours.size()) + 1;

/// The paint of a choice; nullopt for the factory paint and for indices out of range.
inline std::optional<dd::Color> paint(int index) {
    if (index < 1 || index >= Count)
        return std::nullopt;
    return dd::Color::fromHex(Colours[static_cast<std::size_t>(index - 1)]);
}

}  // namespace PaintPalette

}  // namespace dd::core
