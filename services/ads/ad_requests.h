#pragma once
// The screens' requests to the engine's persistent ad manager (AdsManagerWrapper::Instance).
// A scene reached without one (a test scene started on its own) skips every request quietly
// and carries on as if the ad had been shown.
namespace dd {
class Engine;
}

namespace dd::services {

namespace ads {

/// True when an ad manager is there to take requests.
bool managerExists(dd::Engine& engine);
/// Asks for an interstitial (the manager decides whether one is shown).
void showInterstitial(dd::Engine& engine);
/// Asks for the banner at the top of the screen, in the manager's adaptive size.
void showTopBanner(dd::Engine& engine);
/// Initialises the ads with the player's consent answer.
void initialize(dd::Engine& engine, bool consent);
/// Asks for the app-open ad.
void showAppOpen(dd::Engine& engine);

}  // namespace ads

}  // namespace dd::services
