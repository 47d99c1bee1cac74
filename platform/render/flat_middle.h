#pragma once
// The one-colour middle of a HUD image (a panel's or a button's face). Where the texture
// filter reads only texels of that colour, the picture is that colour however it is sampled,
// so the renderer draws that part as plain colour, sampling nothing, and samples only the
// frame round it: the same pixels for less work.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace dd::render {

struct FlatMiddle {
    glm::ivec2 lo{0}, hi{-1};          ///< texels, both inclusive
    std::uint8_t rgba[4] = {0, 0, 0, 0};  ///< their one colour
};

/// The box of texels of one colour grown from the image's centre (rows and columns added
/// while every texel in them has that colour), when it covers at least a quarter of the
/// image; rgba is width × height × 4 bytes, top row first.
std::optional<FlatMiddle> flatMiddle(int width, int height, const std::vector<std::uint8_t>& rgba);

/// The part of the image (0…1 both ways, lo.xy and hi.xy in a vec4) whose pixels only read
/// the middle's texels when the image is drawn `texelsPerPixel` texels to a screen pixel
/// (the larger axis): from the top level alone (bilinear) when `mipmapped` is false, else with
/// trilinear filtering over `levels` mip levels below the top. Empty (lo ≥ hi) when none.
glm::vec4 flatUvBox(const FlatMiddle& middle, glm::ivec2 size, float texelsPerPixel,
                    int levels, bool mipmapped);

}  // namespace dd::render
