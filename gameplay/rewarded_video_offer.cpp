/*
 * Connects the shared ad manager to the HUD: start() requests an ad, update() polls until one is
 * available and reports it, and Watch() shows it and passes the reward on. The manager and its
 * rewarded unit are fetched anew on each use, and either may be null.
 */
#include "gameplay/rewarded_video_offer.h"

#include "gameplay/ui_manager.h"
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "services/ads/ads_manager_wrapper.h"

namespace {

Rewarded* rewardedUnit() {
    AdsManagerWrapper* manager = AdsManagerWrapper::Instance.get();
    return manager ? manager->_rewarded.get() : nullptr;
}

}  // namespace

void RewardedVideoOffer::start() {
    if (Rewarded* unit = rewardedUnit(); unit && !unit->AdLoading)
        unit->LoadAd();
}

void RewardedVideoOffer::update() {
    AdsManagerWrapper* manager = AdsManagerWrapper::Instance.get();
    Rewarded* unit = rewardedUnit();
    // Comparing with offered_ reports each ad view once; a different view later is reported again.
    if (!manager || !unit || !manager->IsRewardedVideoAvailable() || unit->AdView == offered_)
        return;
    offered_ = unit->AdView;
    if (UIManager* hud = gameObject().getComponent<UIManager>())
        hud->OnRewardedVideoLoad();
}

void RewardedVideoOffer::Watch() {
    AdsManagerWrapper* manager = AdsManagerWrapper::Instance.get();
    if (!manager || !manager->IsRewardedVideoAvailable()) {
        dd::log::info("RewardedVideoOffer: no rewarded ad is ready");
        return;
    }
    // The callback keeps a handle and resolves it when the reward arrives, since the HUD may be
    // gone by then.
    dd::ComponentRef<UIManager> hud = gameObject().getComponent<UIManager>();
    manager->ShowRewardedVideo([hud] {
        if (UIManager* h = hud.get())
            h->onVideoWatch();
    });
}

static const dd::Register<RewardedVideoOffer> registerRewardedVideoOffer(
    "RewardedVideoOffer", [](auto& t) { t.op("Watch", &RewardedVideoOffer::Watch); });
