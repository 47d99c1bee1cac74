#include "platform/render/flat_middle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dd::render {

std::optional<FlatMiddle> flatMiddle(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width < 4 || height < 4 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return std::nullopt;
    }
    auto texel = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
        std::uint32_t v;
        std::memcpy(&v, &rgba[at * 4], 4);
        return v;
    };
    FlatMiddle m;
    m.lo = m.hi = glm::ivec2(width / 2, height / 2);
    const std::uint32_t colour = texel(m.lo.x, m.lo.y);
    std::memcpy(m.rgba, &colour, 4);
    auto flat = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (texel(x, y) != colour) {
                    return false;
                }
            }
        }
        return true;
    };
    // A side that met another colour stays stopped: its row or column only grows longer.
    bool left = true, right = true, up = true, down = true;
    while (left || right || up || down) {
        left = left && m.lo.x > 0 && flat(m.lo.x - 1, m.lo.y, m.lo.x - 1, m.hi.y);
        m.lo.x -= left ? 1 : 0;
        right = right && m.hi.x < width - 1 && flat(m.hi.x + 1, m.lo.y, m.hi.x + 1, m.hi.y);
        m.hi.x += right ? 1 : 0;
        up = up && m.lo.y > 0 && flat(m.lo.x, m.lo.y - 1, m.hi.x, m.lo.y - 1);
        m.lo.y -= up ? 1 : 0;
        down = down && m.hi.y < height - 1 && flat(m.lo.x, m.hi.y + 1, m.hi.x, m.hi.y + 1);
        m.hi.y += down ? 1 : 0;
    }
    const glm::ivec2 extent = m.hi - m.lo + 1;
    if (static_cast<long>(extent.x) * extent.y * 4 < static_cast<long>(width) * height) {
        return std::nullopt;
    }
    return m;
}

glm::vec4 flatUvBox(const FlatMiddle& middle, glm::ivec2 size, float texelsPerPixel, int levels,
                    bool mipmapped) {
    // How far (in top-level texels) from a sample point the filter reaches. Bilinear from
    // the top level reads the two texels either side: within one texel. Trilinear reads two
    // levels, the deeper one at most level L: one texel there is 2^L texels of the top, the
    // bilinear reach there is a texel and a half, and a last odd row folds a third texel in,
    // so 3 × 2^L, plus one. L allows for the driver working out the level a little high.
    float reach = 1.0f;
    if (mipmapped) {
        const float lod = std::log2(std::max(texelsPerPixel, 1.0f));
        const int deepest = std::min(levels, static_cast<int>(std::floor(lod + 0.5f)) + 1);
        reach = 3.0f * static_cast<float>(1 << std::max(deepest, 0)) + 1.0f;
    }
    const glm::vec2 n(size);
    // Texel i spans i…i+1; a sample point p reads only the middle's texels when it lies
    // `reach` inside the middle's outer edges.
    const glm::vec2 lo = (glm::vec2(middle.lo) + reach) / n;
    const glm::vec2 hi = (glm::vec2(middle.hi + 1) - reach) / n;
    return {lo, hi};
}

}  // namespace dd::render
