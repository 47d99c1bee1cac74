/*
 * Carries a colour as four plain floats and converts it to a glm vector, without clamping
 * channels.
 */
#pragma once
#include <glm/glm.hpp>

namespace dd {

/// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    glm::vec4 vec() const { return {r, g, b, a}; }
    // Compares channels exactly, so rounding differences make colours unequal.
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace dd
