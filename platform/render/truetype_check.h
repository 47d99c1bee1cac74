#pragma once
// A check of a TrueType font file before stb_truetype reads it. The library trusts every
// offset and count in the file (it has not even the file's size), so a damaged file makes it
// read and write past its buffers. This walks, with bounds, exactly what the library will read
// to bake the given code points: the table directory, "head", "hhea", "hmtx", "maxp", the
// "cmap" subtable it picks, "loca", and the "glyf" outlines of every glyph those code points
// reach (composites included, without cycles, and with coordinates that stay 16-bit).
#include <cstdint>
#include <span>
#include <string>

namespace dd::text {

/// Largest font file read, in bytes.
inline constexpr std::size_t kMaxFontFile = 32u << 20;

/// True when stb_truetype can bake `codepoints` from `ttf` without leaving the file; else
/// false with `why` ("the \"loca\" table is too short", ...).
bool checkTrueType(std::span<const unsigned char> ttf, std::span<const std::uint32_t> codepoints,
                   std::string& why);

}  // namespace dd::text
