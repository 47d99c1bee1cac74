// HUD quads share a draw with earlier ones of their texture only where no quad queued in
// between lies under them: a row of labelled buttons is two draws, a label over a panel over
// a label still draws in list order.
#include <gtest/gtest.h>

#include "platform/render/ui_batches.h"

namespace {

using dd::render::UiBatches;

TEST(UiBatches, QuadsJoinEarlierDrawsOfTheirTextureUnlessSomethingBetweenLiesUnder) {
    const UiBatches::Key button{1, 0}, font{2, 0}, fontSharp{2, 1};
    UiBatches b;
    // A row of three buttons 50 px apart, each with its label on it.
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at(50.0f * static_cast<float>(i), 0.0f);
        EXPECT_EQ(b.place(button, at, at + glm::vec2(40, 40)), 0u) << "button " << i;
        EXPECT_EQ(b.place(font, at + glm::vec2(10), at + glm::vec2(30)), 1u) << "label " << i;
    }
    ASSERT_EQ(b.batches().size(), 2u);
    EXPECT_EQ(b.batches()[0].hi, glm::vec2(140, 40)) << "the draw's box holds all three";

    // A panel over the second label, then a label on the panel: it must come after the panel.
    EXPECT_EQ(b.place(button, {55, 5}, {85, 35}), 2u) << "over a label of batch 1";
    EXPECT_EQ(b.place(font, {60, 10}, {70, 20}), 3u);
    // Away from everything, a label joins the latest font draw; another sampler does not.
    EXPECT_EQ(b.place(font, {300, 300}, {310, 310}), 3u);
    EXPECT_EQ(b.place(fontSharp, {320, 300}, {330, 310}), 4u);
    // Touching counts as lying under: the quad goes after the one it touches.
    EXPECT_EQ(b.place(button, {330, 300}, {340, 310}), 5u);

    b.clear();
    EXPECT_TRUE(b.batches().empty());
    EXPECT_EQ(b.place(font, {0, 0}, {1, 1}), 0u);
}

}  // namespace
