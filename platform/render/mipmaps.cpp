#include "platform/render/mipmaps.h"

#include <algorithm>

namespace dd::render {
namespace {

// The level below a sw × sh image: each texel averages the source texels that fall in it, so
// a level of odd size folds its last row or column into the texel beside it (3 × 2, 2 × 3 or
// 3 × 3 boxes there) rather than dropping it.
MipLevel halve(int sw, int sh, int channels, const std::uint8_t* src) {
    MipLevel dst;
    dst.width = std::max(1, sw / 2);
    dst.height = std::max(1, sh / 2);
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height * channels);
    for (int y = 0; y < dst.height; ++y) {
        const int y0 = std::min(2 * y, sh - 1);
        const int y1 = y == dst.height - 1 ? sh : 2 * y + 2;
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = std::min(2 * x, sw - 1);
            const int x1 = x == dst.width - 1 ? sw : 2 * x + 2;
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = src + (static_cast<std::size_t>(sy) * sw + x0) * channels;
                for (int sx = x0; sx < x1; ++sx, p += channels) {
                    for (int c = 0; c < channels; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            const auto n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out =
                &dst.pixels[(static_cast<std::size_t>(y) * dst.width + x) * channels];
            for (int c = 0; c < channels; ++c) {
                out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    return dst;
}

}  // namespace

std::vector<MipLevel> mipLevels(int width, int height, int channels,
                                const std::vector<std::uint8_t>& pixels) {
    std::vector<MipLevel> levels;
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                            static_cast<std::size_t>(channels)) {
        return levels;
    }
    int w = width, h = height;
    const std::uint8_t* above = pixels.data();
    while (w > 1 || h > 1) {
        levels.push_back(halve(w, h, channels, above));
        w = levels.back().width;
        h = levels.back().height;
        above = levels.back().pixels.data();
    }
    return levels;
}

}  // namespace dd::render
