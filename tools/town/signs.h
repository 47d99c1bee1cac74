#pragma once
// The pictures the town's signs need, drawn by the generator: the landmarks' name boards
// (white lettering on the landmark's colour) and the three signal signs of the HUD, whose
// shapes differ (an octagon to stop, a triangle to wait, a circle to go) so that they read
// without their colours.
#include <filesystem>
#include <string>

#include "tools/town/plan.h"

namespace town {

/// Colour of a landmark's name board, "#rrggbb".
std::string boardColour(const std::string& landmark);

/// Writes assets/2D/Town/Sign<Landmark>.png for every landmark and the signal signs
/// SignalStop, SignalWait and SignalGo. False with `error` set when a file cannot be written
/// or the font is missing.
bool writeSigns(const Plan& plan, const std::filesystem::path& assetsDir, std::string& error);

}  // namespace town
