// UI rectangles inside their parent, the reference scale, and rich-text markup.
#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/ui_layout.h"

namespace {

using namespace dd::ui;

// Checks where place() puts rectangles, how the reference scale follows the screen size, and how
// parseRichText() splits markup from text. The layout cases feed anchors, pivot, size and offset
// through place() and compare the resulting corner and size. The rich-text cases compare the plain
// string and then use each span's begin and end as offsets into that string. The tests share no
// state and can run in any order.
TEST(UiLayout, AnchorsPivotSizeAndOffsetPlaceTheRectangle) {
    const Rect screen{{0, 0}, {1280, 720}};
    struct Case {
        const char* what;
        RectLayout layout;
        Rect expected;
    };
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
         {{540, 310}, {200, 100}}},
        {"bottom-right corner, pivot at its own corner, moved in",
         {{1, 1}, {1, 1}, {1, 1}, {150, 150}, {-20, -20}},
         {{1110, 550}, {150, 150}}},
        {"top-left with pivot top-left",
         {{0, 0}, {0, 0}, {0, 0}, {64, 64}, {10, 10}},
         {{10, 10}, {64, 64}}},
        {"stretched along the top, 20 narrower",
         {{0, 0}, {1, 0}, {0.5f, 0}, {-20, 80}, {0, 0}},
         {{10, 0}, {1260, 80}}},
    };
    // Size adds to the distance between the anchors, and the pivot then sits on the anchor point.
    // For the stretched case the width is 1280 - 20 = 1260 and the left edge is 640 - 1260 / 2 =
    // 10.
    for (const auto& c : cases) {
        const Rect r = place(c.layout, screen);
        EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x) << c.what;
        EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y) << c.what;
        EXPECT_FLOAT_EQ(r.size.x, c.expected.size.x) << c.what;
        EXPECT_FLOAT_EQ(r.size.y, c.expected.size.y) << c.what;
    }
    // Nested: a child centred in a 200 × 100 parent at (540, 310).
    const Rect child = place({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}, {0, 0}},
                             {{540, 310}, {200, 100}});
    // The parent's own corner counts: 540 + 100 = 640 and 310 + 50 = 360.
    EXPECT_FLOAT_EQ(child.center().x, 640);
    EXPECT_FLOAT_EQ(child.center().y, 360);
}

TEST(UiLayout, ReferenceScaleKeepsThe1280By720Layout) {
    EXPECT_FLOAT_EQ(referenceScale({1280, 720}), 1.0f);
    EXPECT_FLOAT_EQ(referenceScale({2560, 1440}), 2.0f);
    const Rect wide = referenceRoot({1920, 720});
    EXPECT_GT(wide.size.x, 1280.0f) << "a wider screen shows more width";
    EXPECT_LT(wide.size.y, 720.0f * 1.0001f);
    // A screen without area gives 1, not 0, so dividing by the scale stays defined.
    EXPECT_FLOAT_EQ(referenceScale({0, 0}), 1.0f);
}

TEST(RichText, LinksAndColoursBecomeSpansOverThePlainText) {
    const RichText t = parseRichText(
        "Read our <link=\"privacy\"><color=#3366FF>Privacy Policy</color></link> and "
        "<link='terms'>Terms</link>.");
    EXPECT_EQ(t.plain, "Read our Privacy Policy and Terms.");
    // Spans come in the order their tags open: the outer link, the colour inside it, then the
    // second link.
    ASSERT_EQ(t.spans.size(), 3u);
    EXPECT_EQ(t.spans[0].link, "privacy");
    // The end is exclusive: "Privacy Policy" runs from 9 to 23, and substr() wants the length, 14.
    EXPECT_EQ(t.plain.substr(t.spans[0].begin, t.spans[0].end - t.spans[0].begin),
              "Privacy Policy");
    EXPECT_TRUE(t.spans[1].hasColor);
    EXPECT_NEAR(t.spans[1].color.b, 1.0f, 1e-6f);
    EXPECT_EQ(t.spans[2].link, "terms");
    EXPECT_EQ(t.plain.substr(t.spans[2].begin, t.spans[2].end - t.spans[2].begin), "Terms");
}

TEST(RichText, StrayMarkupStaysAsText) {
    EXPECT_EQ(parseRichText("a < b and <x> c").plain, "a < b and <x> c");
    // The bad colour leaves its opening tag in the text, but the closing tag is still dropped.
    EXPECT_EQ(parseRichText("<color=#zz>no</color>").plain, "<color=#zz>no");
    const RichText open = parseRichText("<link=a>to the end");
    ASSERT_EQ(open.spans.size(), 1u);
    // A link that is never closed reaches to the end of the plain text, here offset 10.
    EXPECT_EQ(open.spans[0].end, open.plain.size());
}

}  // namespace
