// Text layout with DejaVu Sans: alignment inside the rectangle, wrapping, UTF-8.
#include <gtest/gtest.h>

#include "platform/render/font.h"

namespace {

using namespace dd::text;

class TextLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests use font without a
        // null check. The built-in font is refused as well, since the checks are meant for DejaVu
        // Sans.
        font = Font::defaultFont();
        ASSERT_TRUE(font && !font->isBuiltIn()) << "fonts-dejavu-core installed";
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextLayout, AlignmentPlacesTheLineBoxInTheRectangle) {
    // A 400 by 100 rectangle centred on (300, 100), which is where the numbers of the middle case
    // come from.
    const glm::vec2 lo(100, 50), hi(500, 150);
    struct Case {
        HAlign h;
        VAlign v;
        float left, top;  // expected line box corner; negative = computed below
    };
    LayoutOptions o;
    o.size = 40;
    const float w = font->measure("GEAR 4", 40), lh = font->lineHeight(40);
    const Case cases[] = {{HAlign::Left, VAlign::Top, 100, 50},
                          {HAlign::Center, VAlign::Middle, 300 - w / 2, 100 - lh / 2},
                          {HAlign::Right, VAlign::Bottom, 500 - w, 150 - lh}};
    for (const auto& c : cases) {
        o.h = c.h;
        o.v = c.v;
        const Layout l = font->layout("GEAR 4", lo, hi, o);
        EXPECT_NEAR(l.min.x, c.left, 0.01f);
        EXPECT_NEAR(l.min.y, c.top, 0.01f);
        EXPECT_NEAR(l.max.x - l.min.x, w, 0.01f);
        ASSERT_EQ(l.glyphs.size(), 5u) << "the space has no ink";
        for (const auto& g : l.glyphs) {
            // A glyph's ink may overhang its advance a little, hence the slack of 3 px sideways
            // and 1 px up and down.
            EXPECT_GE(g.p0.x, l.min.x - 3);
            EXPECT_LE(g.p1.x, l.max.x + 3);
            EXPECT_GE(g.p0.y, l.min.y - 1);
            EXPECT_LE(g.p1.y, l.max.y + 1);
        }
    }
    EXPECT_NEAR(font->measure("GEAR 4", 20) * 2, w, 0.01f) << "advance scales with size";
}

TEST_F(TextLayout, LongTextWrapsAtSpacesAndHardBreaksCount) {
    LayoutOptions o;
    o.size = 24;
    const std::string hint = "PLEASE PRESS CLUTCH TO SWITCH GEAR.";
    const Layout one = font->layout(hint, {0, 0}, {2000, 100}, o);
    EXPECT_EQ(one.lines, 1);
    const Layout wrapped = font->layout(hint, {0, 0}, {200, 100}, o);
    EXPECT_GT(wrapped.lines, 1);
    // The rectangle starts at x = 0, so max.x can be held directly against its width of 200.
    EXPECT_LE(wrapped.max.x, 200.5f) << "every line fits";
    EXPECT_EQ(font->layout("A\nB", {0, 0}, {2000, 100}, o).lines, 2);
    o.wrap = false;
    EXPECT_EQ(font->layout(hint, {0, 0}, {200, 100}, o).lines, 1);
}

TEST_F(TextLayout, Utf8DecodesAndBadBytesDoNotStopTheText) {
    LayoutOptions o;
    // The four characters take 1, 1, 2 and 3 bytes in UTF-8, so a layout that went byte by byte
    // would see seven.
    EXPECT_EQ(font->layout("90°€", {0, 0}, {500, 50}, o).glyphs.size(), 4u);
    // 0xC3 opens a two-byte sequence, but B cannot continue one, so the decoder must not swallow
    // the B along with the bad byte.
    const std::string bad = std::string("A") + static_cast<char>(0xC3) + "B";
    EXPECT_EQ(font->layout(bad, {0, 0}, {500, 50}, o).glyphs.size(), 3u)
        << "a replacement glyph, then the rest";
}

}  // namespace

namespace {

// Glyphs keep a gap of at least 3 atlas pixels between them, so text drawn smaller than it is
// baked (from the smaller mip levels) shows no sliver of a neighbour beside a character.
TEST_F(TextLayout, GlyphsInTheAtlasKeepAGapBetweenThem) {
    std::string all;
    for (char c = '!'; c <= '~'; ++c)
        all += c;
    const Layout l = font->layout(all, {0, 0}, {1e6f, 100}, {});
    ASSERT_EQ(l.glyphs.size(), all.size());
    const float px = static_cast<float>(font->atlas()->width);
    for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
        for (std::size_t k = i + 1; k < l.glyphs.size(); ++k) {
            const GlyphQuad &a = l.glyphs[i], &b = l.glyphs[k];
            // On each axis the larger difference is the gap, negative when the two overlap: spans
            // of 10 to 20 and 24 to 30 pixels give max(4, -20) = 4. Two glyphs are apart once
            // either axis has the gap, hence the larger of both below.
            const float gapX = std::max(b.uv0.x - a.uv1.x, a.uv0.x - b.uv1.x) * px;
            const float gapY = std::max(b.uv0.y - a.uv1.y, a.uv0.y - b.uv1.y) * px;
            EXPECT_GE(std::max(gapX, gapY), 3.0f) << all[i] << " and " << all[k];
        }
    }
}

}  // namespace
