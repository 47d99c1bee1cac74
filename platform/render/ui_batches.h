#pragma once
// The HUD's quads grouped into as few draws as the picture allows. Drawn strictly in list
// order, a row of buttons with labels changes texture at every quad (image, glyph, image, …)
// and a software rasterizer pays for every draw. A quad may join an earlier draw of its
// texture and sampler when nothing queued after that draw lies under it: quads that do not
// overlap look the same in either order, and those that do keep theirs.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace dd::render {

class UiBatches {
  public:
    struct Key {
        std::uint32_t texture = 0, sampler = 0;
        bool operator==(const Key&) const = default;
    };
    struct Batch {
        Key key;
        glm::vec2 lo{0.0f}, hi{0.0f};  ///< screen box of its quads, pixels
    };

    /// Starts a new frame's UI.
    void clear() { batches_.clear(); }
    /// The batch a quad of `key` covering the screen box lo…hi (pixels) is drawn in: the
    /// latest of that key with no later batch under the quad, else a new one at the end.
    std::size_t place(Key key, glm::vec2 lo, glm::vec2 hi);
    /// The batches in drawing order.
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    std::vector<Batch> batches_;
};

}  // namespace dd::render
