// Font files that are damaged: each is one error line naming the file and what is wrong, and
// the text is drawn in the built-in pixel letters; none reaches stb_truetype.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/base/log.h"
#include "platform/render/font.h"
#include "tests/support/test_support.h"

namespace dd::text {
namespace {

using Bytes = std::string;

// Each damage case starts from the bytes of this one font, and the first test ends by loading it
// undamaged.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that can't be opened gives an empty string, not an error; the size check in the first
// test catches that.
Bytes readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each byte goes through unsigned char because char may be signed: a byte of 0xFF would otherwise
// widen to 0xFFFFFFFF and overwrite the higher bytes. The caller keeps at + 3 inside the string.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}
// Font files store the high byte first: -30000 is 0x8AD0 as 16 bits and is written as 8A, then D0.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v >> 16));
    put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// The directory entry of a table (its offset is at +8, its length at +12).
std::size_t entryOf(const Bytes& font, const char* tag) {
    // The table count is in bytes 4 and 5. The directory starts at byte 12 with 16 bytes per
    // table, so entry 2 is at 44.
    const std::size_t count = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    for (std::size_t i = 0; i < count; ++i)
        if (std::memcmp(font.data() + 12 + 16 * i, tag, 4) == 0)
            return 12 + 16 * i;
    // This marks the test as failed but does not stop it, so an offset still has to be returned.
    ADD_FAILURE() << "no table " << tag;
    return 12;
}
std::size_t tableOf(const Bytes& font, const char* tag) {
    return be32(font, entryOf(font, tag) + 8);
}

TEST(DamagedFont, IsOneLineAndTheBuiltInLetters) {
    const Bytes good = readAll(kDejaVu);
    // Must stop the test: the damage functions index into the copy without checking its size.
    ASSERT_GT(good.size(), 100000u) << "fonts-dejavu-core installed";
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* why;
    };
    // The reason is matched as part of the error line, so it shows which check refused the font.
    // The loca offset 0xFFFFFF00 lies 256 below 2^32: adding a length of 256 or more in 32 bits
    // would wrap round to a small, believable end.
    const std::vector<Case> cases = {
        {"empty", [](Bytes& f) { f.clear(); }, "the file is too short"},
        {"text", [](Bytes& f) { f = "this is not a font\n"; }, "it is not a TrueType font"},
        {"cut short", [](Bytes& f) { f.resize(5000); }, "runs past the end of the file"},
        {"loca far away", [](Bytes& f) { put32(f, entryOf(f, "loca") + 8, 0xFFFFFF00u); },
         "the \"loca\" table runs past the end of the file"},
        {"no horizontal metrics", [](Bytes& f) { put16(f, tableOf(f, "hhea") + 34, 0); }, "lists no horizontal metrics"},
        {"zero units per em", [](Bytes& f) { put16(f, tableOf(f, "head") + 18, 0); }, "units per em (0)"},
        {"one glyph only", [](Bytes& f) { put16(f, tableOf(f, "maxp") + 4, 1); }, "its \"cmap\" maps to glyph"},
        {"outlines past the glyf table",
         [](Bytes& f) {
             const std::size_t loca = tableOf(f, "loca"), length = be32(f, entryOf(f, "loca") + 12);
             // The low byte of head's loca format: 0 means 16-bit entries holding half the byte
             // offset, otherwise they are 32-bit and hold it whole.
             const bool shortForm = (static_cast<unsigned char>(f[tableOf(f, "head") + 51])) == 0;
             // Rising, so that no glyph reads as empty, and all past the table's end.
             std::uint32_t k = 0;
             // Entry 3 becomes 0x00F00030 in the long form; in the short form it becomes 0x8003,
             // which stands for byte 65542.
             for (std::size_t at = loca; at + 4 <= loca + length; at += shortForm ? 2 : 4, ++k)
                 shortForm ? put16(f, at, static_cast<std::uint16_t>(0x8000 + k)) : put32(f, at, 0x00F00000u + 16 * k);
         },
         "the \"glyf\" table is too short"},
        {"boxes far from their points",
         [](Bytes& f) {
             // Every outline's box moved to a point at -30000: what the glyph draws lies far
             // outside it.
             const std::size_t loca = tableOf(f, "loca"), glyf = tableOf(f, "glyf");
             const bool shortForm = (static_cast<unsigned char>(f[tableOf(f, "head") + 51])) == 0;
             // loca has one entry more than there are glyphs, to mark the end of the last: 404
             // bytes in the long form are 101 entries, so 100 glyphs.
             const std::size_t count = be32(f, entryOf(f, "loca") + 12) / (shortForm ? 2 : 4) - 1;
             for (std::size_t g = 0; g < count; ++g) {
                 const std::size_t at = shortForm ? 2 * (static_cast<unsigned char>(f[loca + 2 * g]) << 8 |
                                                         static_cast<unsigned char>(f[loca + 2 * g + 1]))
                                                  : be32(f, loca + 4 * g);
                 // A glyph starts with a 2-byte contour count, then its box as four 16-bit
                 // numbers, at +2, +4, +6 and +8.
                 for (int k = 0; k < 4; ++k)
                     put16(f, glyf + at + 2 + 2 * k, static_cast<std::uint16_t>(-30000));
             }
         },
         "has points more than an em outside its box"},
        {"a cmap format it cannot read",
         [](Bytes& f) {
             // Every subtable of the cmap becomes format 2, which the library asserts on.
             const std::size_t cmap = tableOf(f, "cmap");
             const std::size_t n = static_cast<unsigned char>(f[cmap + 2]) << 8 | static_cast<unsigned char>(f[cmap + 3]);
             // Records are 8 bytes each from +4, with the subtable's offset, counted from the
             // start of cmap, in their last 4 bytes. Records may share a subtable; writing the 2
             // twice does no harm.
             for (std::size_t i = 0; i < n; ++i)
                 put16(f, cmap + be32(f, cmap + 4 + 8 * i + 4), 2);
         },
         "of format 2, which is not read"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        // A fresh copy, so that damage does not add up from case to case.
        Bytes font = good;
        c.damage(font);
        const std::string file = dir.write("font.ttf", font);
        std::vector<std::string> errors;
        const int sink = log::addSink([&](log::Level l, std::string_view t) {
            if (l == log::Level::Error)
                errors.emplace_back(t);
        });
        const auto loaded = Font::load(file);
        // Removed before the first ASSERT, which returns on failure: the sink refers to this
        // pass's errors vector and must not outlive it.
        log::removeSink(sink);
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_TRUE(loaded->isBuiltIn()) << c.name;
        // ASSERT, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(errors[0].rfind("Cannot use font " + file + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << c.name << ": " << errors[0];
    }
    // Without this, a check that refused every font would pass all the cases above.
    EXPECT_FALSE(Font::load(kDejaVu)->isBuiltIn()) << "the real font passes the check";
}

TEST(DamagedFont, TheBuiltInLettersDrawText) {
    const auto font = Font::builtIn();
    LayoutOptions o;
    o.size = 48;
    o.wrap = false;
    const Layout l = font->layout("Gear 4?", {0, 0}, {1000, 100}, o);
    EXPECT_EQ(l.glyphs.size(), 6u) << "every letter but the space";
    // The space draws nothing but still takes its width: 7 characters of 30 pixels at size 48 make
    // 210.
    EXPECT_NEAR(font->measure("Gear 4?", 48), 7 * 30.0f, 0.01f);
    // The 'G' cell of the atlas holds ink.
    const GlyphQuad& g = l.glyphs[0];
    const auto& atlas = *font->atlas();
    int ink = 0;
    // The uv corners are fractions of the atlas, scaled here to texels; a texel counts as ink when
    // its alpha, the fourth byte, is above 0.
    for (int y = static_cast<int>(g.uv0.y * atlas.height); y < static_cast<int>(g.uv1.y * atlas.height); ++y)
        for (int x = static_cast<int>(g.uv0.x * atlas.width); x < static_cast<int>(g.uv1.x * atlas.width); ++x)
            ink += atlas.rgba[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3] > 0;
    EXPECT_GT(ink, 200);
    // Five bytes of UTF-8 but two characters, so more than one glyph means neither was dropped.
    EXPECT_GT(font->layout("\xC3\xA9\xE2\x82\xAC", {0, 0}, {1000, 100}, o).glyphs.size(), 1u)
        << "Latin-1 and symbols draw as stand-ins";
}

}  // namespace
}  // namespace dd::text
