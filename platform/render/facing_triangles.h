#pragma once
// The triangles of a big mesh that can face the camera. A software rasterizer shades every
// vertex of a draw on one thread before it throws away the triangles that face away, and in
// a town cell or a merged truck about half of them always do. The renderer keeps each big
// mesh's triangle planes here and hands the GPU only the triangles whose front side the eye
// is on, or behind by less than `kMargin`: the same selection then holds, exactly, until the
// eye has moved that far. Back-face culling still runs on what is drawn, so the picture is the
// one the whole mesh gives.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace dd::render {

class FacingTriangles {
  public:
    /// Object-space distance (metres for the town) the eye may move before selecting again.
    static constexpr float kMargin = 2.0f;

    /// Takes the triangles `indices` (three per triangle, all below positions.size()), wound
    /// clockwise seen from their front as the mesh generators wind them.
    void reset(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices);
    /// True when the last selection still holds for `eye` (object space).
    bool holdsFor(glm::vec3 eye) const;
    /// Selects, for `eye` (object space), every triangle that can face it from up to kMargin
    /// away, and returns their indices (three per triangle, in the mesh's order).
    const std::vector<std::uint32_t>& select(glm::vec3 eye);
    /// Triangles kept by reset().
    std::size_t triangles() const { return planes_.size(); }

  private:
    std::vector<glm::vec4> planes_;  ///< unit front normal and offset: in front when > 0
    std::vector<std::uint32_t> indices_, selected_;
    glm::vec3 eye_{0.0f};
    bool haveSelection_ = false;
};

}  // namespace dd::render
