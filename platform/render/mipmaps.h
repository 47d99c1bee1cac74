#pragma once
// The smaller copies of an image that minified sampling reads (mip levels), made on the CPU.
// A software rasterizer makes them by drawing each level in turn, which costs about as much as
// a frame per image: llvmpipe took 200 ms over the splash screen's six images, where halving
// the pixels here takes a few.
#include <cstdint>
#include <vector>

namespace dd::render {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width × height × channels bytes, rows in image order
};

/// The levels below an image of width × height pixels of `channels` bytes each (4 for RGBA,
/// 1 for coverage alone): each half the one above (rounded down, at least one pixel), every
/// pixel the mean of the 2 × 2 above it (a last odd row or column folds into its neighbour),
/// down to 1 × 1. Empty for a 1 × 1 image.
std::vector<MipLevel> mipLevels(int width, int height, int channels,
                                const std::vector<std::uint8_t>& pixels);

}  // namespace dd::render
