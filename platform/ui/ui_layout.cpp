#include "platform/ui/ui_layout.h"

#include <cmath>

namespace dd::ui {

Rect place(const RectLayout& l, const Rect& parent) {
    const glm::vec2 a0 = parent.min + parent.size * l.anchorMin;
    const glm::vec2 a1 = parent.min + parent.size * l.anchorMax;
    const glm::vec2 size = (a1 - a0) + l.size;
    // The pivot sits at the anchor span's pivot point moved by the offset.
    const glm::vec2 pivotAt = a0 + (a1 - a0) * l.pivot + l.offset;
    return {pivotAt - size * l.pivot, size};
}

float referenceScale(glm::vec2 screen) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    return std::sqrt((screen.x / kReferenceSize.x) * (screen.y / kReferenceSize.y));
}

Rect referenceRoot(glm::vec2 screen) {
    const float s = referenceScale(screen);
    return {{0.0f, 0.0f}, screen / s};
}

}  // namespace dd::ui
