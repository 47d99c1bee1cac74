/*
 * Holds an RGBA colour as four floats and parses hex colour text at compile time or run time,
 * without any gamma conversion.
 */
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace dd {

/// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    glm::vec4 vec() const { return {r, g, b, a}; }
    // Compares the floats exactly, so nearly equal colours count as different.
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    /// "#rrggbb" or "#rrggbbaa", exactly: '#' and six or eight hex digits; nullopt otherwise.
    static constexpr std::optional<Color> fromHex(std::string_view text) {
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            return std::nullopt;
        // Alpha stays 1 when the text has only six digits, since the loop below then fills three
        // channels.
        float channel[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; 1 + i * 2 < text.size(); ++i) {
            int byte = 0;
            for (char ch : text.substr(1 + i * 2, 2)) {
                const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                           : -1;
                if (digit < 0)
                    return std::nullopt;
                byte = byte * 16 + digit;
            }
            // "#ff8000" gives the bytes 255, 128 and 0, so r is 1, g about 0.502 and b 0.
            channel[i] = static_cast<float>(byte) / 255.0f;
        }
        return Color{channel[0], channel[1], channel[2], channel[3]};
    }
};

}  // namespace dd
