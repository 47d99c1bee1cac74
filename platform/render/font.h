#pragma once
// Text: a TrueType font baked once into an alpha atlas (stb_truetype), and layout of UTF-8
// text into glyph quads inside a screen rectangle. Screen space is pixels, y down.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace dd::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

/// One glyph to draw: screen rectangle (pixels) and atlas rectangle (0…1).
struct GlyphQuad {
    glm::vec2 p0, p1;
    glm::vec2 uv0, uv1;
    std::size_t byteIndex = 0;  ///< where in the text this glyph came from
};

/// Where laid-out text went: the glyphs and the box they cover.
struct Layout {
    std::vector<GlyphQuad> glyphs;
    glm::vec2 min{0.0f}, max{0.0f};  ///< ink-free line box of all lines, pixels
    int lines = 0;
};

struct LayoutOptions {
    float size = 32.0f;  ///< font size in pixels (em height)
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    bool wrap = true;          ///< break lines at spaces to fit the rectangle's width
    float lineSpacing = 1.0f;  ///< multiple of the font's line height
};

class Font {
  public:
    /// Loads a TTF file and bakes Latin-1 plus a few symbols; nullptr with an error line when
    /// the file cannot be read.
    static std::shared_ptr<Font> load(const std::string& ttfFile);
    /// The game's font, DejaVu Sans: assets/Fonts/DejaVuSans.ttf in the game's data when it is
    /// there, else the file of the Debian package fonts-dejavu-core; "" when neither is.
    static std::string defaultFontFile();
    /// The font of defaultFontFile(), loaded once; nullptr (with an error line naming the
    /// package to install) when it is missing.
    static std::shared_ptr<Font> defaultFont();

    /// The atlas: white pixels whose alpha is the glyph coverage.
    const BitmapPtr& atlas() const { return atlas_; }
    /// Height of one line at this size in pixels.
    float lineHeight(float size) const;
    /// Advance width of one line of text at this size in pixels (no wrapping).
    float measure(std::string_view utf8, float size) const;
    /// Lays text out in the rectangle [rectMin, rectMax] (pixels, y down).
    Layout layout(std::string_view utf8, glm::vec2 rectMin, glm::vec2 rectMax,
                  const LayoutOptions& options) const;

    struct Glyph {
        float x0, y0, x1, y1;  ///< quad relative to the pen at baked size, pixels
        float u0, v0, u1, v1;  ///< atlas coordinates 0…1
        float advance;         ///< pixels at baked size
    };

  private:
    const Glyph* glyph(std::uint32_t codepoint) const;

    BitmapPtr atlas_;
    std::vector<Glyph> glyphs_;  // indexed by codepoint - 32 for the Latin-1 block
    std::vector<std::pair<std::uint32_t, Glyph>> extra_;  // symbols outside that block
    float bakedSize_ = 48.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // at baked size
};

/// Decodes the UTF-8 code point at `i` and advances `i`; bad bytes decode as U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

}  // namespace dd::text
