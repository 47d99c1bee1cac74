/*
 * Turns the active UI objects into quads and text draws, appended in draw order with the focus
 * frame last. Rectangles are computed in reference units and multiplied by one scale factor to
 * reach screen pixels, and font sizes take the same factor so that text keeps its proportion to
 * its box. An object may carry an image and text together; its image is added first, so the text
 * comes after it.
 */
#include "platform/ui/ui_gather.h"

#include <algorithm>

#include "platform/base/math.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/render/font.h"
#include "platform/render/scene_gather.h"
#include "platform/ui/focus.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"

namespace dd::render {
namespace {

// A value other than "left" or "right" gives centre.
text::HAlign alignOf(const std::string& a) {
    return a == "left"    ? text::HAlign::Left
           : a == "right" ? text::HAlign::Right
                          : text::HAlign::Center;
}

}  // namespace

void gatherUi(World& world, int width, int height, RenderList& out) {
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    const ui::Rect root = ui::referenceRoot(screen);
    // A 1920 × 1080 screen gives 1.5, so a font size of 24 is laid out at 36.
    const float k = ui::referenceScale(screen);
    auto font = text::Font::defaultFont();
    for (GameObject* o : ui::drawOrder(world)) {
        const ui::Rect r = ui::rectOf(*o, root);
        const auto* rt = o->getComponent<RectTransform>();
        const glm::vec3 scale = o->transform().lossyScale();
        const float rotation = -math::toEuler(o->transform().rotation()).z;
        // Checking the component's own switch is enough, as drawOrder has already dropped inactive
        // objects.
        if (auto* img = o->getComponent<Image>(); img != nullptr && img->enabled()) {
            UiQuad q;
            q.pivot = rt->pivot;
            // The position is the pivot point on screen, not the top-left corner.
            q.position = (r.min + r.size * rt->pivot) * k;
            // The fill shortens the width and leaves the height: 200 wide at a fill of 0.25 gives
            // 50. Clamping keeps values outside 0 to 1 from giving a negative or oversized bar.
            q.size = r.size * glm::vec2(scale.x, scale.y) *
                     glm::vec2(std::clamp(img->fillAmount, 0.0f, 1.0f), 1.0f) * k;
            q.rotationDegrees = rotation;
            q.color = img->color.vec();
            q.texture = img->sprite.empty() ? nullptr : images::load(img->sprite);
            out.addQuad(std::move(q));
        }
        // Without a font the images are still drawn and just the labels are left out.
        if (!font) {
            continue;
        }
        if (auto* t = o->getComponent<Text>(); t != nullptr && t->enabled() && !t->text.empty()) {
            text::LayoutOptions opt;
            opt.size = t->fontSize * k;
            opt.h = alignOf(t->alignment);
            opt.v = text::VAlign::Middle;
            out.addText({font->layout(t->text, r.min * k, r.max() * k, opt), t->color.vec(), font});
        }
        if (auto* l = o->getComponent<LinkText>(); l != nullptr && l->enabled()) {
            const ui::RichText rich = ui::parseRichText(l->text);
            text::LayoutOptions opt;
            opt.size = l->fontSize * k;
            opt.h = alignOf(l->alignment);
            // The whole text is laid out once and its glyphs are shared out afterwards, so colours
            // do not affect where a glyph sits.
            const text::Layout all = font->layout(rich.plain, r.min * k, r.max() * k, opt);
            // One draw per colour: plain glyphs, then each coloured or linked span.
            UiText plain{{}, l->color.vec(), font};
            std::vector<UiText> spans;
            // Keeps one entry per parsed span, in the same order, because the glyph loop uses one
            // index for both lists.
            for (const auto& s : rich.spans) {
                spans.push_back({{}, s.link.empty() ? s.color : l->linkColor.vec(), font});
            }
            for (const auto& g : all.glyphs) {
                UiText* into = &plain;
                // Runs on after a match, so the span that starts last wins. With a colour over
                // bytes 0 to 10 and a link over 4 to 6, byte 5 takes the link colour.
                for (std::size_t i = 0; i < rich.spans.size(); ++i) {
                    if (g.byteIndex >= rich.spans[i].begin && g.byteIndex < rich.spans[i].end) {
                        into = &spans[i];
                    }
                }
                into->layout.glyphs.push_back(g);
            }
            out.addText(std::move(plain));
            for (auto& s : spans) {
                out.addText(std::move(s));
            }
        }
    }
    // The focus frame goes over everything, a little larger than the focused button.
    if (GameObject* f = ui::focusedButton(world)) {
        const ui::Rect r = ui::rectOf(*f, root);
        constexpr float kMargin = 6.0f;
        UiQuad q;
        q.pivot = glm::vec2(0.5f);
        q.position = r.center() * k;
        // The margin is added on both sides: a 100 × 40 button gets a 112 × 52 frame before
        // scaling.
        q.size = (r.size + 2.0f * kMargin) * k;
        q.texture = images::load("2D/Menus/Focus");
        out.addQuad(std::move(q));
    }
}

}  // namespace dd::render
