// Hex colours in scene data and rich text: exactly '#' and six or eight hex digits.
#include <gtest/gtest.h>

#include "platform/base/color.h"

namespace dd {
namespace {

TEST(Color, FromHexTakesSixOrEightDigitsAndNothingElse) {
    const auto orange = Color::fromHex("#FF8000");
    ASSERT_TRUE(orange);
    EXPECT_EQ(*orange, (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    const auto glass = Color::fromHex("#00000080");
    ASSERT_TRUE(glass);
    EXPECT_FLOAT_EQ(glass->a, 128 / 255.0f);
    for (const char* bad : {"", "#", "ff8000", "#ff800", "#ff80000", "#+f8000", "#-18000",
                            "# f8000", "#gg0000", "#ff8000ff00"}) {
        EXPECT_FALSE(Color::fromHex(bad)) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace dd
