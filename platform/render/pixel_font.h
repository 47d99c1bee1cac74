#pragma once
// The game's own 5 x 7 pixel letters for printable ASCII: the text face when no TrueType font
// can be used, so that a damaged or missing font file still leaves every label readable.
#include <array>
#include <cstdint>

namespace dd::text::pixel_font {

inline constexpr int kColumns = 5, kRows = 7;

/// The rows of a character, top first; bit 4 of a row is its left column. Characters outside
/// printable ASCII come back as '?'.
const std::array<std::uint8_t, kRows>& rows(std::uint32_t codepoint);

}  // namespace dd::text::pixel_font
