#pragma once
// Requests to the persistent ad manager, for every screen that shows ads. The manager is a
// service of its own; while the game has none (or a scene was reached without one) every
// request is skipped quietly and the screen carries on as if the ad had been shown.
namespace ads {

/// True when an ad manager is there to take requests.
bool managerExists();
/// Asks for an interstitial (the manager decides whether one is shown).
void showInterstitial();
/// Asks for the banner at the top of the screen, in the manager's adaptive size.
void showTopBanner();
/// Initialises the ads with the player's consent answer.
void initialize(bool consent);
/// Asks for the app-open ad.
void showAppOpen();

}  // namespace ads
