/*
 * On each update the element goes back to its remembered offset, is measured on a 1280 × 720
 * reference screen, and is then moved down by the largest overlap with a loaded banner along the
 * top edge. The push is worked out afresh from that base and never accumulates, so it returns to
 * zero when no such banner is left.
 */
#include "platform/ads/ad_safe_area.h"

#include <algorithm>

#include "platform/ads/ad_service.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/ui_components.h"

namespace dd::ads {

namespace {
constexpr glm::vec2 kReference{1280.0f, 720.0f};

// The banner's rectangle on the reference screen, for the anchors along the top edge.
bool topRect(const BannerView& b, ui::Rect& out) {
    const glm::vec2 size{static_cast<float>(b.size.width), static_cast<float>(b.size.height)};
    float x = 0.0f;
    switch (b.anchor) {
        case AdAnchor::Top: x = (kReference.x - size.x) * 0.5f; break;
        case AdAnchor::TopLeft: x = 0.0f; break;
        case AdAnchor::TopRight: x = kReference.x - size.x; break;
        default: return false;
    }
    out = {{x, 0.0f}, size};
    return true;
}
}  // namespace

void AdSafeArea::update() {
    auto* rect = gameObject().getComponent<RectTransform>();
    if (!rect)
        return;
    // Taken once, on the first update that finds a RectTransform. Offsets that other code writes
    // later are overwritten from this base.
    if (!haveBase_) {
        base_ = rect->offset;
        haveBase_ = true;
    }
    float push = 0.0f;
    if (const AdService* ads = engine().system<AdService>()) {
        rect->offset = base_;  // judged where it was authored
        const ui::Rect mine = ui::rectOf(gameObject(), ui::referenceRoot(kReference));
        for (const BannerViewPtr& banner : ads->visibleBanners()) {
            ui::Rect r;
            if (!topRect(*banner, r))
                continue;
            const bool across = r.min.x < mine.max().x && mine.min.x < r.max().x;
            // With margin 6, a banner 50 high needs y = 56, so an element authored at y = 20 is
            // pushed by 36.
            if (across && mine.min.y < r.max().y + margin)
                push = std::max(push, r.max().y + margin - mine.min.y);
        }
    }
    rect->offset = base_ + glm::vec2(0.0f, push);
}

static const Register<AdSafeArea> registerAdSafeArea("AdSafeArea", [](auto& t) {
    t.field("margin", &AdSafeArea::margin);
});

}  // namespace dd::ads
