// How big a mirror's picture is drawn for the size of its glass on the screen: none for a
// glass too small to read (a truck's mirrors from the chase view), else the power of two at
// or above it, no bigger than the mirror asks for.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/draw_choice.h"

namespace {

TEST(MirrorPicture, HeightFollowsTheGlassOnTheScreenUpToTheMirrorsOwn) {
    const struct {
        float glassPixels;
        int largest, height;
    } cases[] = {
        {0.0f, 112, 0},   {31.9f, 112, 0}, {32.0f, 112, 32},  {33.0f, 112, 64},
        {64.0f, 112, 64}, {65.0f, 112, 112}, {190.0f, 112, 112}, {190.0f, 256, 256},
        {40.0f, 0, 0},    {NAN, 112, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dd::render::mirrorPictureHeight(c.glassPixels, c.largest), c.height)
            << c.glassPixels << " px, largest " << c.largest;
    }
}

}  // namespace
