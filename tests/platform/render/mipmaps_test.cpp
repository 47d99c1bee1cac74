// Mip levels made on the CPU: sizes down to 1 × 1, and each texel the mean of what lies under it.
#include <gtest/gtest.h>

#include "platform/render/mipmaps.h"

namespace {

using dd::render::mipLevels;

// Builds tightly packed RGBA rows, top row first, asking `value` for each channel. Results are
// cast to a byte, so `value` must stay within 0 to 255 or it wraps.
std::vector<std::uint8_t> image(int w, int h, auto value) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                px.push_back(static_cast<std::uint8_t>(value(x, y, c)));
    return px;
}

TEST(MipLevels, HalveDownToOnePixelRoundingDown) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    // The source image is not among the levels, so 1 × 1 expects none. A side that reaches 1 stays
    // there while the other goes on halving, as in 1 × 4.
    const std::vector<Case> cases = {
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        const auto levels = mipLevels(c.w, c.h, 4, image(c.w, c.h, [](int, int, int) { return 0; }));
        // Must stop the test on a mismatch, since the loop indexes `c.sizes` by level.
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first) << c.w << "x" << c.h << " level " << i + 1;
            EXPECT_EQ(levels[i].height, c.sizes[i].second) << c.w << "x" << c.h << " level " << i + 1;
            EXPECT_EQ(levels[i].pixels.size(), std::size_t(levels[i].width * levels[i].height * 4));
        }
    }
}

TEST(MipLevels, EachTexelIsTheMeanOfTheTexelsItCovers) {
    // 4 × 2: left block 0/100/200/255 per channel offset, right block a checker of 0 and 255.
    const auto px = image(4, 2, [](int x, int y, int c) {
        if (x < 2)
            return (x + 2 * y) * 60 + c;  // 0, 60, 120, 180 (+ channel)
        return ((x + y) % 2) * 255;
    });
    const auto levels = mipLevels(4, 2, 4, px);
    ASSERT_EQ(levels.size(), 2u);
    const auto& l1 = levels[0].pixels;
    EXPECT_EQ(l1[0], 90);   // (0 + 60 + 120 + 180) / 4
    EXPECT_EQ(l1[3], 93);   // alpha channel, + 3 each
    EXPECT_EQ(l1[4], 128);  // (0 + 255 + 255 + 0) / 4, rounded
    // Averaging the eight source texels directly, 870 / 8 = 108.75, also rounds to 109, so this
    // value holds whichever way the level is computed.
    EXPECT_EQ(levels[1].pixels[0], 109);  // (90 + 128) / 2
}

TEST(MipLevels, AnOddLastColumnFoldsIntoItsNeighbour) {
    // 3 × 2 → 1 × 1: all six texels count, not just the first four.
    const auto px = image(3, 2, [](int x, int, int) { return x == 2 ? 240 : 0; });
    const auto levels = mipLevels(3, 2, 4, px);
    ASSERT_EQ(levels.size(), 1u);
    // Leaving out the third column would give 0 here.
    EXPECT_EQ(levels[0].pixels[0], 80);  // (0 + 0 + 240) × 2 / 6
}

TEST(MipLevels, OneChannelImagesHalveTheSameWay) {
    // Coverage alone (a font atlas): 4 × 1 of 0, 100, 200, 255 → 50, 228 → 139.
    const std::vector<std::uint8_t> px = {0, 100, 200, 255};
    const auto levels = mipLevels(4, 1, 1, px);
    ASSERT_EQ(levels.size(), 2u);
    // With a single row only horizontal pairs are averaged: (200 + 255) / 2 = 227.5 rounds up to
    // 228.
    EXPECT_EQ(levels[0].pixels, (std::vector<std::uint8_t>{50, 228}));
    EXPECT_EQ(levels[1].pixels, (std::vector<std::uint8_t>{139}));
}

TEST(MipLevels, NothingForAnImageWithoutItsPixels) {
    EXPECT_TRUE(mipLevels(0, 0, 4, {}).empty());
    // 4 × 4 texels of four channels need 64 bytes; with only 10 the result is empty, not a partial
    // chain.
    EXPECT_TRUE(mipLevels(4, 4, 4, std::vector<std::uint8_t>(10)).empty());
}

}  // namespace
