#pragma once
// Rectangle layout of UI objects: anchors, pivot, size and offset inside the parent's
// rectangle, and the scale from the 1280 × 720 landscape reference to the real screen.
// Reference units are pixels of the 1280 × 720 screen; y runs down.
#include <glm/glm.hpp>

namespace dd::ui {

inline constexpr glm::vec2 kReferenceSize{1280.0f, 720.0f};

/// A rectangle: top-left corner and size (pixels or reference units).
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    /// True when the point lies inside (edges included).
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// Where a UI object sits in its parent: anchors are fractions of the parent (0,0 top left,
/// 1,1 bottom right); equal anchors pin a point, different ones stretch. `offset` moves the
/// pivot from the anchor point, `size` adds to the anchored span (reference units).
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};   ///< 0…1 inside the rectangle; rotation and scale turn about it
    glm::vec2 size{100.0f};  ///< reference units (extra size when the anchors stretch)
    glm::vec2 offset{0.0f};  ///< reference units, pivot from the anchor point
};

/// The rectangle of `layout` inside `parent` (same units as parent).
Rect place(const RectLayout& layout, const Rect& parent);
/// Uniform scale from reference units to pixels for a screen of this size: the geometric
/// mean of the width and height ratios, so a 1280 × 720 screen gives 1.
float referenceScale(glm::vec2 screenPixels);
/// The screen's rectangle in reference units (at the reference scale).
Rect referenceRoot(glm::vec2 screenPixels);

}  // namespace dd::ui
