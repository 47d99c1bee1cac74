#pragma once
// The gameplay HUD ("Canvas") of both gameplay scenes, laid out on the 1280 × 720 reference
// with every control anchored to its corner or edge, so that it holds together from 4:3 to
// 21:9 (the reference root is 1108 × 831 at 4:3 and 1478 × 623 at 21:9).
#include "tools/town/objects.h"
#include "tools/town/plan.h"

namespace town {

struct HudOptions {
    bool career = true;
};

Json buildHud(const Plan& plan, const HudOptions& options);

/// Paths of HUD objects other parts of the scene refer to.
namespace hud {
inline constexpr const char* kRedSign = "/Canvas/Signs/RedSign";
inline constexpr const char* kYellowSign = "/Canvas/Signs/YellowSign";
inline constexpr const char* kGreenSign = "/Canvas/Signs/GreenSign";
}  // namespace hud

}  // namespace town
