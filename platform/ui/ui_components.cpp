/*
 * Places UI elements on screen, finds which one a pointer hits and turns the hit into a button
 * press or a link click. A Down event is converted to reference units and tested against drawOrder
 * from the last object back to the first, using rectOf and inside. A pressed button is remembered
 * by pointer id until the Up with the same id releases it, while a link acts on the Down itself.
 */
#include "platform/ui/ui_components.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/frame/engine.h"
#include "platform/frame/input.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/render/font.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/widgets.h"

namespace dd {

void LinkText::ClickLink(const std::string& link) {
    for (const UiAction& a : onLinkClick) {
        // Works on a copy, so the link name replaces any configured argument without changing the
        // stored action.
        UiAction withName = a;
        withName.arg = link;
        withName.invoke(gameObject());
    }
}

namespace ui {

// Climbs the parents recursively, then places each rectangle in the one above it. The climb ends
// at the first parent without a RectTransform, even if one higher up has it. With the default
// layout directly under a 1280 × 720 root, the result starts at (590, 310) and is 100 × 100.
Rect rectOf(const GameObject& object, const Rect& root) {
    const Transform* parent = object.transform().parent();
    const Rect parentRect =
        parent != nullptr && parent->gameObject().getComponent<RectTransform>() != nullptr
            ? rectOf(parent->gameObject(), root)
            : root;
    const auto* rt = object.getComponent<RectTransform>();
    return rt != nullptr ? place(rt->layout(), parentRect) : parentRect;
}

namespace {

// Rotation on screen of a UI object, degrees clockwise (a positive z Euler angle turns it
// counter-clockwise as seen by the player).
float screenRotation(const GameObject& o) {
    return -math::toEuler(o.transform().rotation()).z;
}

// Turns the point back about the pivot and tests it against the unrotated rectangle. For an
// element turned 90 degrees clockwise, a point 10 below the pivot is tested as 10 to its right.
// The object must have a RectTransform, as those from drawOrder do.
bool inside(const GameObject& o, const Rect& r, glm::vec2 p) {
    const auto* rt = o.getComponent<RectTransform>();
    const glm::vec2 pivot = r.min + r.size * rt->pivot;
    const float a = glm::radians(-screenRotation(o));
    const glm::vec2 d = p - pivot;
    const glm::vec2 local(d.x * std::cos(a) - d.y * std::sin(a),
                          d.x * std::sin(a) + d.y * std::cos(a));
    return r.contains(pivot + local);
}

}  // namespace

std::vector<GameObject*> drawOrder(World& world) {
    // The world's depth-first order of active objects is the draw order.
    std::vector<GameObject*> out = world.activeObjects();
    std::erase_if(out,
                  [](const GameObject* o) { return o->getComponent<RectTransform>() == nullptr; });
    const auto layerOf = [](const GameObject* o) {
        for (const Transform* t = &o->transform(); t != nullptr; t = t->parent())
            if (const auto* l = t->gameObject().getComponent<UiLayer>())
                return l->order;
        return 0;
    };
    // The sort must be stable: within one layer it keeps the depth-first order, so children stay
    // in front of their parents.
    std::stable_sort(out.begin(), out.end(), [&](const GameObject* a, const GameObject* b) {
        return layerOf(a) < layerOf(b);
    });
    return out;
}

void PointerRouter::deliver(Engine& engine, const PointerEvent& e, glm::vec2 screen) {
    engine.input().pushPointer(e);
    handle(engine.world(), e, screen);
}

void PointerRouter::handle(World& world, const PointerEvent& e, glm::vec2 screen) {
    const Rect root = referenceRoot(screen);
    // On a 2560 × 720 screen the scale is about 1.41 and the root about 1810 × 509, so a press at
    // (0.5, 0.5) lands near (905, 255).
    const glm::vec2 p = e.position * root.size;  // screen fractions → reference pixels
    if (e.phase == PointerEvent::Phase::Down) {
        const auto order = drawOrder(world);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            GameObject* o = *it;
            const Rect r = rectOf(*o, root);
            if (!inside(*o, r, p)) {
                continue;
            }
            // A disabled or non-interactable button does not take the press; the search goes on
            // below it unless an image on the same object blocks it.
            if (auto* b = o->getComponent<Button>();
                b != nullptr && b->isActiveAndEnabled() && b->interactable) {
                // Held as a reference and not a pointer, because the object may be gone by the
                // time the pointer lifts.
                pressed_[e.id] = o->ref();
                b->press();
                return;
            }
            if (auto* l = o->getComponent<LinkText>(); l != nullptr && l->isActiveAndEnabled()) {
                const std::string link = l->linkAt(p, root);
                if (!link.empty()) {
                    l->ClickLink(link);
                    return;
                }
            }
            // Images with a rectangle block what lies under them, unless they let pointers through.
            if (const auto* img = o->getComponent<Image>(); img != nullptr && img->raycastTarget) {
                return;
            }
        }
        return;
    }
    if (e.phase == PointerEvent::Phase::Up) {
        auto it = pressed_.find(e.id);
        if (it == pressed_.end()) {
            return;
        }
        GameObject* o = it->second.get();
        // Erased before the null check and the release, so held() drops the pointer even when its
        // button no longer exists.
        pressed_.erase(it);
        if (o == nullptr) {
            return;
        }
        if (auto* b = o->getComponent<Button>()) {
            // The button is released wherever the pointer lifts; the flag only says whether it was
            // still active and under the pointer.
            const bool still = o->activeInHierarchy() && inside(*o, rectOf(*o, root), p);
            b->release(still);
        }
    }
}

}  // namespace ui

std::string LinkText::linkAt(glm::vec2 p, const ui::Rect& root) const {
    auto font = text::Font::defaultFont();
    if (!font) {
        return "";
    }
    const ui::Rect r = ui::rectOf(gameObject(), root);
    const ui::RichText rich = ui::parseRichText(text);
    text::LayoutOptions o;
    o.size = fontSize;
    // Any alignment other than "center" or "right" falls back to left.
    o.h = alignment == "center"  ? text::HAlign::Center
          : alignment == "right" ? text::HAlign::Right
                                 : text::HAlign::Left;
    // Lays out the text without markup, so the glyphs' byte indices and the spans' ranges count in
    // the same string.
    const text::Layout layout = font->layout(rich.plain, r.min, r.max(), o);
    const float lh = font->lineHeight(fontSize);
    for (const auto& g : layout.glyphs) {
        // Generous boxes: the glyph's width over the whole line height.
        const float baseTop = g.p1.y - lh;
        // With a line height of 30, a glyph from (100, 180) to (112, 200) accepts x from 99 to 113
        // and y from 170 to 209.
        if (p.x < g.p0.x - 1 || p.x > g.p1.x + 1 || p.y < baseTop || p.y > g.p1.y + lh * 0.3f) {
            continue;
        }
        for (const auto& s : rich.spans) {
            // Colour spans have no link name and are skipped; the end of a span is exclusive.
            if (!s.link.empty() && g.byteIndex >= s.begin && g.byteIndex < s.end) {
                return s.link;
            }
        }
    }
    return "";
}

static const Register<RectTransform> registerRectTransform("RectTransform", [](auto& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("size", &RectTransform::size);
    t.field("offset", &RectTransform::offset);
});

static const Register<UiLayer> registerUiLayer("UiLayer",
                                               [](auto& t) { t.field("order", &UiLayer::order); });

static const Register<LinkText> registerLinkText("LinkText", [](auto& t) {
    t.field("text", &LinkText::text);
    t.field("color", &LinkText::color);
    t.field("linkColor", &LinkText::linkColor);
    t.field("fontSize", &LinkText::fontSize);
    t.field("alignment", &LinkText::alignment);
    t.field("onLinkClick", &LinkText::onLinkClick);
    t.op("ClickLink", &LinkText::ClickLink);
    t.check([](const LinkText& text) -> FieldProblem {
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // sizes.
        if (!(text.fontSize > 0.0f))
            return {"fontSize", "must be above 0 (reference pixels)"};
        return {};
    });
});

}  // namespace dd
