#pragma once
// The speed label's text.
#include <string>

namespace dd::gameplay {

/// `kmh` to the nearest whole number with thousands separators, then " Km/Hr": 41.6 gives
/// "42 Km/Hr", 1234.5 gives "1,235 Km/Hr".
std::string speedText(float kmh);

}  // namespace dd::gameplay
