/*
 * Connects the rewarded ad unit to the HUD on the same object. Starting requests an ad, each frame
 * checks whether one is available and reports it to the HUD, and Watch shows it with a callback
 * that returns to the HUD. The ad manager is looked up on each use, and without one every step
 * does nothing.
 */
#include "gameplay/rewarded_video_offer.h"

#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ads_manager_wrapper.h"

namespace dd::gameplay {

namespace {

services::Rewarded* rewardedUnit(dd::Engine& engine) {
    services::AdsManagerWrapper* manager = services::AdsManagerWrapper::Instance(engine);
    return manager ? manager->_rewarded.get() : nullptr;
}

}  // namespace

void RewardedVideoOffer::start() {
    // A load already under way is left to finish rather than requested twice.
    if (services::Rewarded* unit = rewardedUnit(engine()); unit && !unit->AdLoading)
        unit->LoadAd();
}

void RewardedVideoOffer::update() {
    services::AdsManagerWrapper* manager = services::AdsManagerWrapper::Instance(engine());
    services::Rewarded* unit = rewardedUnit(engine());
    // Comparing with the ad last reported makes this fire once per ad, not every frame; a
    // different AdView is reported anew.
    if (!manager || !unit || !manager->IsRewardedVideoAvailable() || unit->AdView == offered_)
        return;
    offered_ = unit->AdView;
    if (UIManager* hud = gameObject().getComponent<UIManager>())
        hud->OnRewardedVideoLoad();
}

void RewardedVideoOffer::Watch() {
    services::AdsManagerWrapper* manager = services::AdsManagerWrapper::Instance(engine());
    if (!manager || !manager->IsRewardedVideoAvailable()) {
        dd::log::info("RewardedVideoOffer: no rewarded ad is ready");
        return;
    }
    // The callback holds a component reference rather than a raw pointer, because the HUD may be
    // gone by the time the reward arrives.
    dd::ComponentRef<UIManager> hud = gameObject().getComponent<UIManager>();
    manager->ShowRewardedVideo([hud] {
        if (UIManager* h = hud.get())
            h->onVideoWatch();
    });
}

static const dd::Register<RewardedVideoOffer> registerRewardedVideoOffer(
    "RewardedVideoOffer", [](auto& t) { t.op("Watch", &RewardedVideoOffer::Watch); });

}  // namespace dd::gameplay
