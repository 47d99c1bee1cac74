#include "gameplay/speed_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dd::gameplay {

namespace {
// Far past any truck, and far inside a long long: llround and llabs stay defined.
constexpr double kShownLimit = 999999999.0;
}  // namespace

std::string speedText(float kmh) {
    // A NaN speed (physics fed a broken road) shows as standing still rather than as garbage.
    const double speed =
        std::isnan(kmh) ? 0.0 : std::clamp(static_cast<double>(kmh), -kShownLimit, kShownLimit);
    const long long whole = std::llround(speed);  // halves away from zero
    const std::string digits = std::to_string(std::llabs(whole));
    std::string grouped = whole < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " Km/Hr";
}

}  // namespace dd::gameplay
