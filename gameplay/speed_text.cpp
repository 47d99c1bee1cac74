#include "gameplay/speed_text.h"

#include <cmath>
#include <cstdlib>

std::string speedText(float kmh) {
    const long long whole = std::llround(static_cast<double>(kmh));  // halves away from zero
    const std::string digits = std::to_string(std::llabs(whole));
    std::string grouped = whole < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " Km/Hr";
}
