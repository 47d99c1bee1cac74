#include "platform/render/facing_triangles.h"

namespace dd::render {

void FacingTriangles::reset(const std::vector<glm::vec3>& positions,
                            const std::vector<std::uint32_t>& indices) {
    planes_.clear();
    indices_ = indices;
    selected_.clear();
    haveSelection_ = false;
    planes_.reserve(indices.size() / 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 a = positions[indices[i]], b = positions[indices[i + 1]],
                        c = positions[indices[i + 2]];
        // Left-handed frame, clockwise front faces: (b - a) x (c - a) points to the front.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has no front: the plane 0 keeps it in every selection.
        const glm::vec3 unit = len > 1e-12f ? n / len : glm::vec3(0.0f);
        planes_.emplace_back(unit, -glm::dot(unit, a));
    }
}

bool FacingTriangles::holdsFor(glm::vec3 eye) const {
    // A plane's distance to the eye changes by no more than the eye moves.
    return haveSelection_ && glm::distance(eye, eye_) <= kMargin;
}

const std::vector<std::uint32_t>& FacingTriangles::select(glm::vec3 eye) {
    selected_.clear();
    const glm::vec4 e(eye, 1.0f);
    for (std::size_t t = 0; t < planes_.size(); ++t) {
        if (glm::dot(planes_[t], e) > -kMargin) {
            selected_.insert(selected_.end(), indices_.begin() + static_cast<std::ptrdiff_t>(3 * t),
                             indices_.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        }
    }
    eye_ = eye;
    haveSelection_ = true;
    return selected_;
}

}  // namespace dd::render
