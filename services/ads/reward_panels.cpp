/*
 * Counts down on a label, then asks the manager for the ad that fits the panel. StartTimer holds
 * the shared countdown and calls the virtual requestAd, which passes Reward on to the manager.
 * Both ways out, the finished countdown and Nothanks, put i back to 5 before the panel closes,
 * because enabling it again does not reset the count.
 */
#include "services/ads/reward_panels.h"

#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ads_manager_wrapper.h"

namespace dd::services {

dd::Routine CountdownPanel::StartTimer() {
    // From 5 the label shows 5 down to 1, one second each; 0 is never shown, and the request
    // follows at once.
    while (i > 0) {
        if (dd::Text* label = msg.get())
            label->text = "Ads Starting in " + std::to_string(i) + " sec";
        co_await dd::waitRealtime(1.0);
        --i;
    }
    requestAd();
    i = 5;
    gameObject().setActive(false);
}

void CountdownPanel::Nothanks() {
    // Stops the countdown first, so a declined panel cannot still request its ad.
    stopAllRoutines();
    i = 5;
    gameObject().setActive(false);
}

void RewardedInterPanel::Nothanks() {
    stopAllRoutines();
    i = 5;
    if (AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine()))
        manager->ShowInterstitial();
    gameObject().setActive(false);
}

void RewardedInterPanel::requestAd() {
    if (AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine()))
        manager->ShowRewardedInterStitial(Reward);
}

void UnlockCharacterPanel::requestAd() {
    if (AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine()))
        manager->ShowRewardedVideo(Reward);
}

static const dd::Register<CountdownPanel> registerCountdownPanel("CountdownPanel", [](auto& t) {
    t.field("msg", &CountdownPanel::msg);
    t.field("i", &CountdownPanel::i);
    t.op("Nothanks", &CountdownPanel::Nothanks);
});
static const dd::Register<RewardedInterPanel> registerRewardedInterPanel(
    "RewardedInterPanel", [](auto& t) { t.template base<CountdownPanel>(); });
static const dd::Register<UnlockCharacterPanel> registerUnlockCharacterPanel(
    "UnlockCharacterPanel", [](auto& t) { t.template base<CountdownPanel>(); });

}  // namespace dd::services
