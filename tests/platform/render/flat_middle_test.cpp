// The one-colour middle of a HUD image: found where it is, refused where there is too little.
#include "platform/render/flat_middle.h"

#include <gtest/gtest.h>

namespace {

using dd::render::flatMiddle;

// A width × height image of one grey with a `border` texels wide frame of other colours.
std::vector<std::uint8_t> framed(int width, int height, int border) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* t = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool frame =
                x < border || y < border || x >= width - border || y >= height - border;
            t[0] = frame ? static_cast<std::uint8_t>(x * 7 + y) : 90;
            t[1] = t[2] = 90;
            t[3] = frame ? 255 : 200;
        }
    }
    return rgba;
}

TEST(FlatMiddle, IsTheOneColourBoxRoundTheCentreWhenItCoversAQuarter) {
    const auto m = flatMiddle(40, 20, framed(40, 20, 3));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->lo, glm::ivec2(3, 3));
    EXPECT_EQ(m->hi, glm::ivec2(36, 16));
    EXPECT_EQ(m->rgba[0], 90);
    EXPECT_EQ(m->rgba[3], 200);

    EXPECT_FALSE(flatMiddle(40, 20, framed(40, 20, 7))) << "26 x 6 of 40 x 20: less than a quarter";
    auto dotted = framed(40, 20, 3);
    dotted[(10 * 40 + 20) * 4] = 91;  // the centre texel
    EXPECT_FALSE(flatMiddle(40, 20, dotted)) << "a centre of its own colour";
    EXPECT_FALSE(flatMiddle(40, 20, {})) << "no pixels";
}

}  // namespace
