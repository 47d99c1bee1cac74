/*
 * Bakes a font's characters into one atlas texture and uses their boxes and advances to measure
 * and lay out UTF-8 text. A font comes from a TrueType file through load, or from dot patterns
 * through builtIn, which load and defaultFont fall back to. Both fill the same tables at one baked
 * size, and measure, lineHeight and layout scale from it to the size asked for. layout first
 * splits the text into lines, then places a quad for each visible character. Text is addressed by
 * byte offset throughout, with nextCodepoint doing the stepping.
 */
#include "platform/render/font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/render/pixel_font.h"
#include "platform/render/truetype_check.h"

namespace dd::text {
namespace {

constexpr int kAtlasSize = 1024;
// These bounds fix the layout of glyphs_: entry n is code point 32 + n, 224 entries in all. Both
// load and builtIn must fill the whole range, as glyph() indexes it without a further check.
constexpr std::uint32_t kFirst = 32, kLast = 255;
// Symbols the HUD and menus use beyond Latin-1.
constexpr std::uint32_t kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                    0x2022, 0x2026, 0x20AC, 0x2190, 0x2192, 0xFFFD};

}  // namespace

// Decodes the UTF-8 character at s[i] and moves i past it. The caller must make sure that i <
// s.size(). At least one byte is consumed whatever the input, so loops over damaged text still
// end; a byte that cannot start a character gives 0xFFFD.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte: five, four or three for one, two or three
    // following bytes. For E2 80 93 that is 2, then 0x80, then 0x2013, an en dash.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A cut-off or broken sequence leaves i on the byte that did not fit, so that byte is read
        // as the start of the next character and not lost.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Reads, checks and bakes the file. Any failure up to stbtt_InitFont logs one error and returns
// the built-in font, so callers get a usable font either way. `ttf` has to live until packing is
// done, because stb_truetype keeps pointers into it and does not copy.
std::shared_ptr<Font> Font::load(const std::string& ttfFile) {
    std::string why;
    const auto bytes = json_text::readFile(ttfFile, why, kMaxFontFile);
    std::vector<unsigned char> ttf;
    if (bytes)
        ttf.assign(bytes->begin(), bytes->end());
    // Latin-1, then the symbols: baked as one range (see the packing below).
    std::vector<std::uint32_t> baked;
    for (std::uint32_t cp = kFirst; cp <= kLast; ++cp)
        baked.push_back(cp);
    baked.insert(baked.end(), std::begin(kExtra), std::end(kExtra));
    // stb_truetype trusts every offset in the file: it only sees a file that was walked first.
    stbtt_fontinfo info;
    if (!bytes || !checkTrueType(ttf, baked, why) || stbtt_InitFont(&info, ttf.data(), 0) == 0) {
        log::error("Cannot use font " + ttfFile + ": " + (why.empty() ? "stb_truetype cannot read it" : why) +
                   "; drawing text in the built-in pixel letters");
        return builtIn();
    }
    auto font = std::shared_ptr<Font>(new Font());
    // Scales by the em square, as STBTT_POINT_SIZE does for the glyphs below. The two must agree,
    // or line metrics and glyph boxes would be in different units.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, font->bakedSize_);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent_ = static_cast<float>(asc) * scale;
    // stb_truetype gives the descent as a negative number for a depth below the baseline;
    // lineHeight relies on that sign.
    font->descent_ = static_cast<float>(desc) * scale;
    font->lineGap_ = static_cast<float>(gap) * scale;

    std::vector<unsigned char> alpha(kAtlasSize * kAtlasSize);
    stbtt_pack_context pack;
    // Four pixels between glyphs: text drawn smaller than it is baked samples the atlas's
    // smaller mip levels, where one pixel of gap let a neighbour's edge show as a thin bar.
    stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr);
    // Has to come before the packing. Glyphs are rendered at twice the width and height in the
    // atlas, while the offsets and advance stb_truetype returns stay in pixels of the baked size.
    stbtt_PackSetOversampling(&pack, 2, 2);
    // One range: stb_truetype copies a code point the font lacks from the missing glyph's
    // entry by its index in whichever range it was first met in, which reads past a shorter
    // second range.
    std::vector<stbtt_packedchar> chars(baked.size());
    std::vector<int> codes(baked.begin(), baked.end());
    // With array_of_unicode_codepoints set, the code points come from that list and not from a
    // first code point, which lets one range hold scattered symbols. `codes` and `chars` are only
    // pointed to, so both must outlive the packing call.
    stbtt_pack_range range = {};
    range.font_size = STBTT_POINT_SIZE(font->bakedSize_);
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(chars.size());
    range.chardata_for_range = chars.data();
    // Not fatal: a glyph that found no room keeps its zeroed entry in `chars`, an empty box for
    // which layout emits no quad.
    if (stbtt_PackFontRanges(&pack, ttf.data(), 0, &range, 1) == 0)
        log::error("Font " + ttfFile + ": not every glyph fits the atlas; some characters show blank");
    stbtt_PackEnd(&pack);

    // Positions are pixels relative to the pen on the baseline, with y downwards; the atlas
    // corners are divided by its size to give 0…1 coordinates.
    auto toGlyph = [](const stbtt_packedchar& p) {
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        return Glyph{p.xoff,
                     p.yoff,
                     p.xoff2,
                     p.yoff2,
                     static_cast<float>(p.x0) * inv,
                     static_cast<float>(p.y0) * inv,
                     static_cast<float>(p.x1) * inv,
                     static_cast<float>(p.y1) * inv,
                     p.xadvance};
    };
    const std::size_t latin = kLast - kFirst + 1;
    // `chars` has the order of `baked`, so the first 224 entries go to glyphs_ in code point order
    // and the rest are stored with their code points for glyph() to search.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i < latin)
            font->glyphs_.push_back(toGlyph(chars[i]));
        else
            font->extra_.emplace_back(baked[i], toGlyph(chars[i]));
    }

    auto atlas = std::make_shared<Bitmap>();
    atlas->name = ttfFile;
    atlas->width = atlas->height = kAtlasSize;
    atlas->rgba.resize(alpha.size() * 4);
    // The colour is white everywhere and the coverage goes in alpha, so filtering at a glyph's
    // edge blends no dark colour in.
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        atlas->rgba[i * 4 + 0] = atlas->rgba[i * 4 + 1] = atlas->rgba[i * 4 + 2] = 255;
        atlas->rgba[i * 4 + 3] = alpha[i];
    }
    atlas->revision = 1;
    font->atlas_ = std::move(atlas);
    return font;
}

std::string Font::defaultFontFile() {
    // The game's own data first (a font put beside the scenes), then the font package the
    // game depends on.
    const std::string candidates[] = {paths::assetsDir() + "/Fonts/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // there.
    std::error_code ec;
    for (const std::string& file : candidates)
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    return "";
}

// Draws the dot patterns into an atlas once, on the first call, and hands the same font to every
// caller. It reads no file, which is what makes it fit as the fallback when loading fails.
std::shared_ptr<Font> Font::builtIn() {
    static const std::shared_ptr<Font> font = [] {
        namespace px = pixel_font;
        // Each dot is kDot pixels of the atlas at the baked size of 48: letters 35 pixels
        // high, 30 apart, one atlas cell of 27 x 37 for each printable ASCII character.
        constexpr int kDot = 5, kCellW = px::kColumns * kDot + 2, kCellH = px::kRows * kDot + 2;
        // 95 characters at 16 to a row need 6 rows: 16 × 27 = 432 and 6 × 37 = 222 pixels, which
        // fit in 512 × 256. Larger cells or more characters need these sizes checked again.
        constexpr int kPerRow = 16, kWidth = 512, kHeight = 256;
        auto f = std::shared_ptr<Font>(new Font());
        f->builtIn_ = true;
        f->ascent_ = px::kRows * kDot + 3.0f;
        f->descent_ = -8.0f;
        f->lineGap_ = 4.0f;
        auto atlas = std::make_shared<Bitmap>();
        atlas->name = "built-in pixel letters";
        atlas->width = kWidth;
        atlas->height = kHeight;
        atlas->rgba.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
        // Clears every alpha byte, leaving transparent white for the dots to be set in.
        for (std::size_t i = 3; i < atlas->rgba.size(); i += 4)
            atlas->rgba[i] = 0;
        std::vector<Glyph> ascii;
        for (std::uint32_t c = 32; c <= 126; ++c) {
            const int cell = static_cast<int>(c - 32);
            // The added 1 leaves a clear pixel on each side of the cell. 'A' (65) is cell 33, in
            // column 1 of row 2, so left is 28 and top is 75.
            const int left = (cell % kPerRow) * kCellW + 1, top = (cell / kPerRow) * kCellH + 1;
            const auto& rows = px::rows(c);
            for (int r = 0; r < px::kRows; ++r)
                for (int col = 0; col < px::kColumns; ++col)
                    if (rows[static_cast<std::size_t>(r)] & (0x10 >> col))
                        for (int y = 0; y < kDot; ++y)
                            for (int x = 0; x < kDot; ++x)
                                atlas->rgba[(static_cast<std::size_t>(top + r * kDot + y) * kWidth + left +
                                             col * kDot + x) * 4 + 3] = 255;
            const float w = px::kColumns * kDot, h = px::kRows * kDot;
            // The letter stands on the baseline, from -35 to 0. Its 25 pixels have 2.5 free on
            // either side, which makes up the advance of 30.
            ascii.push_back(Glyph{2.5f, -h, 2.5f + w, 0.0f, static_cast<float>(left) / kWidth,
                                  static_cast<float>(top) / kHeight, (left + w) / kWidth, (top + h) / kHeight,
                                  (px::kColumns + 1.0f) * kDot});
        }
        // Valid only for printable ASCII, 32 to 126, as the index is not checked.
        auto ofChar = [&](char c) { return ascii[static_cast<std::size_t>(c - 32)]; };
        // Past ASCII there are no patterns: a no-break space becomes a space, and the other codes
        // from 127 to 255 show '?'.
        for (std::uint32_t cp = kFirst; cp <= kLast; ++cp)
            f->glyphs_.push_back(cp <= 126 ? ascii[cp - 32] : cp == 0xA0 ? ofChar(' ') : ofChar('?'));
        // The symbols by their nearest letters.
        const std::pair<std::uint32_t, char> symbols[] = {
            {0x2013, '-'}, {0x2014, '-'}, {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'},
            {0x2022, '*'}, {0x2026, '.'}, {0x20AC, 'E'}, {0x2190, '<'}, {0x2192, '>'}, {0xFFFD, '?'}};
        for (const auto& [cp, c] : symbols)
            f->extra_.emplace_back(cp, ofChar(c));
        atlas->revision = 1;
        f->atlas_ = std::move(atlas);
        return f;
    }();
    return font;
}

// The choice is made on the first call and kept for the rest of the run, so a font file that
// appears later is not picked up.
std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> font = [] {
        const std::string file = defaultFontFile();
        if (file.empty()) {
            log::error("No font: neither " + paths::assetsDir() +
                       "/Fonts/DejaVuSans.ttf nor DejaVu Sans from the package fonts-dejavu-core "
                       "is there; drawing text in the built-in pixel letters (install "
                       "fonts-dejavu-core)");
            return builtIn();
        }
        return load(file);
    }();
    return font;
}

// Characters from 32 to 255 are looked up directly, the symbols by a short search. Everything
// else, control characters included, gets the 0xFFFD glyph. The pointer leads into the font's own
// tables and must not outlive the font.
const Font::Glyph* Font::glyph(std::uint32_t cp) const {
    if (cp >= kFirst && cp <= kLast) {
        return &glyphs_[cp - kFirst];
    }
    for (const auto& [code, g] : extra_) {
        if (code == cp) {
            return &g;
        }
    }
    // The test stops the recursion from repeating if 0xFFFD itself is not in the table. Both load
    // and builtIn put it there.
    return cp == 0xFFFD ? nullptr : glyph(0xFFFD);
}

float Font::lineHeight(float size) const {
    // descent_ is negative, so subtracting it adds the depth. For the built-in font this is 38 + 8
    // + 4 = 50 at the baked size of 48.
    return (ascent_ - descent_ + lineGap_) * size / bakedSize_;
}

// Adds up the advances as one line; line breaks are handled only in layout.
float Font::measure(std::string_view s, float size) const {
    float w = 0.0f;
    for (std::size_t i = 0; i < s.size();) {
        if (const Glyph* g = glyph(nextCodepoint(s, i))) {
            w += g->advance;
        }
    }
    return w * size / bakedSize_;
}

// Works in two passes: the first finds each line's byte range and width, the second aligns the
// lines and emits quads. Nothing is clipped, so text too large for the rectangle extends past it.
Layout Font::layout(std::string_view s, glm::vec2 rectMin, glm::vec2 rectMax,
                    const LayoutOptions& o) const {
    const float k = o.size / bakedSize_;
    const float maxWidth = rectMax.x - rectMin.x;
    // Split into lines: hard breaks at '\n', soft breaks at the last space that fits.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    std::size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const std::uint32_t cp = nextCodepoint(s, i);
        if (cp == '\n') {
            lines.push_back({lineStart, at, width});
            lineStart = i;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            continue;
        }
        const Glyph* g = glyph(cp);
        const float adv = g != nullptr ? g->advance * k : 0.0f;
        // The width is noted before the space is added, so a line broken here does not count that
        // space when it is centred or right-aligned.
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        // With letters and spaces 10 wide and room for 45, the second 'b' of "aa bb" would reach
        // 50: the line ends at the space with width 20, and "bb" starts the next one. A word with
        // no space before it on its line is not split and runs on. A space itself never causes a
        // break.
        if (o.wrap && width + adv > maxWidth && lastSpace != std::string_view::npos && cp != ' ') {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            // i is already past the current character, so this width includes it and the loop must
            // not add its advance again.
            width = measure(s.substr(lineStart, i - lineStart), o.size);
            lastSpace = std::string_view::npos;
            continue;
        }
        width += adv;
    }
    // The last line is added even when empty, so empty text counts as one line, and so does what
    // follows a final '\n'.
    lines.push_back({lineStart, s.size(), width});

    Layout out;
    out.lines = static_cast<int>(lines.size());
    const float lh = lineHeight(o.size) * o.lineSpacing;
    const float total = lh * static_cast<float>(lines.size());
    float top = rectMin.y;
    // When the lines are taller than the rectangle, Middle overflows equally above and below, and
    // Bottom overflows at the top.
    if (o.v == VAlign::Middle) {
        top = (rectMin.y + rectMax.y - total) * 0.5f;
    } else if (o.v == VAlign::Bottom) {
        top = rectMax.y - total;
    }
    // The horizontal bounds start swapped, so that the lines' own edges replace them below; the
    // vertical ones are already final.
    out.min = {rectMax.x, top};
    out.max = {rectMin.x, top + total};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = rectMin.x;
        if (o.h == HAlign::Center) {
            x = (rectMin.x + rectMax.x - line.width) * 0.5f;
        } else if (o.h == HAlign::Right) {
            x = rectMax.x - line.width;
        }
        out.min.x = std::min(out.min.x, x);
        out.max.x = std::max(out.max.x, x + line.width);
        // lineSpacing changes the step between lines but not the first baseline, which lies one
        // scaled ascent below the top.
        const float baseline = top + lh * static_cast<float>(li) + ascent_ * k;
        for (std::size_t i = line.begin; i < line.end;) {
            const std::size_t at = i;
            const std::uint32_t cp = nextCodepoint(s, i);
            const Glyph* g = glyph(cp);
            if (g == nullptr) {
                continue;
            }
            // Blank characters get no quad but still move the pen. Each quad carries the byte
            // offset of its character in `s`, since skipped characters make its index in the list
            // differ from its place in the text.
            if (g->x1 > g->x0 && cp != ' ' && cp != 0xA0) {
                out.glyphs.push_back({{x + g->x0 * k, baseline + g->y0 * k},
                                      {x + g->x1 * k, baseline + g->y1 * k},
                                      {g->u0, g->v0},
                                      {g->u1, g->v1},
                                      at});
            }
            x += g->advance * k;
        }
    }
    if (out.min.x > out.max.x) {
        out.min.x = out.max.x = rectMin.x;
    }
    return out;
}

}  // namespace dd::text
