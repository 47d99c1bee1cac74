/*
 * Passes ad requests on to the units referenced by the one manager that is kept. Control runs from
 * initialize() through the service's callback to onInitComplete(), which starts the
 * OnInitSuccess() routine; that loads three units in turn and sets InitSucceded at its end. Show
 * and hide calls test this flag first, except ShowBanner() and the two reward handlers. Those
 * handlers give the reward to a panel when an ad is loaded, rather than showing the ad themselves.
 */
#include "services/ads/ads_manager_wrapper.h"

#include "platform/ads/ad_service.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/frame/singleton.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"

namespace dd::services {

AdsManagerWrapper* AdsManagerWrapper::Instance(dd::Engine& engine) {
    return dd::Singleton<AdsManagerWrapper>::get(engine.world());
}

void AdsManagerWrapper::awake() {
    // The first manager keeps its state and its loaded ads; a later one removes itself.
    if (!dd::Singleton<AdsManagerWrapper>::keepFirst(*this))
        return;
    // Reached only by the manager that stays, so a duplicate never asks for the size.
    adaptiveSize = dd::ads::AdService::of(engine()).landscapeAnchoredAdaptiveBannerSize();
}

void AdsManagerWrapper::initialize(bool /*agree*/) {
    // The answer is not passed on: the service is initialised the same way for both.
    Log("Init Called");
    // The callback holds a handle rather than a bare pointer, because the answer may come after
    // this component is destroyed; get() then yields null and the answer is dropped.
    dd::ComponentRef<AdsManagerWrapper> self = this;
    auto& service = dd::ads::AdService::of(engine());
    service.initialize([self](const dd::ads::AdapterStatusMap& adapters) {
        if (AdsManagerWrapper* manager = self.get())
            manager->onInitComplete(adapters);
    });
    if (!testDeviceIds.empty())
        service.setRequestConfiguration(testDeviceIds);
}

void AdsManagerWrapper::onInitComplete(const dd::ads::AdapterStatusMap& adapters) {
    // Adapters that are not ready are only logged; the loading routine starts whatever their
    // state.
    for (const auto& [name, state] : adapters)
        dd::log::info("Adapter: " + name + (state == 1 ? " is initialized." : " not ready."));
    OnInitSuccessHandler();
}

// The loads are staggered: interstitial at once, top banner after 0.2 s, app-open after 0.4 s. At
// 0.8 s the app-open unit is asked again unless it is still loading. The rewarded units are not
// loaded here.
dd::Routine AdsManagerWrapper::OnInitSuccess() {
    Log("Init Success");
    dd::ads::AdService::of(engine()).setMediationConsent(true);
    if (_inter)
        _inter->LoadAd();
    co_await dd::wait(0.2);
    if (_banner)
        _banner->LoadAd();
    co_await dd::wait(0.2);
    if (_appOpen)
        _appOpen->LoadAd();
    co_await dd::wait(0.2);
    co_await dd::wait(0.2);
    if (_appOpen && !_appOpen->AdLoading)
        _appOpen->LoadAd();
    // Set last, so gated requests made during the roughly 0.8 s before this are dropped, not
    // queued.
    InitSucceded = true;
}

// Not gated, so a request made before initialisation has finished still reaches the unit.
void AdsManagerWrapper::ShowBanner(dd::ads::AdAnchor anchor, dd::ads::AdSize size) {
    if (_banner)
        _banner->ShowAd(anchor, size);
}

void AdsManagerWrapper::hideUnit(BannerAd& unit) {
    unit.AdHideCalled = true;
    unit.AdLoading = false;
    unit.destroyView();
}

void AdsManagerWrapper::HideBanner() {
    if (InitSucceded && _banner)
        hideUnit(*_banner);
}

void AdsManagerWrapper::ShowRectBanner(dd::ads::AdAnchor anchor, dd::ads::AdSize size) {
    if (InitSucceded && _rectBanner)
        _rectBanner->ShowAd(anchor, size);
}

void AdsManagerWrapper::HideRectBanner() {
    if (InitSucceded && _rectBanner)
        hideUnit(*_rectBanner);
}

void AdsManagerWrapper::ShowInterstitial() {
    if (InitSucceded && _inter)
        _inter->ShowAd();
}

bool AdsManagerWrapper::IsInterstitialAvailable() const {
    return InitSucceded && _inter && _inter->IsAdAvailable();
}

// With the gate closed or the unit unset, the reward is dropped without being called, so a caller
// must not depend on it to carry on.
void AdsManagerWrapper::ShowRewardedVideo(std::function<void()> reward) {
    if (InitSucceded && _rewarded)
        _rewarded->ShowAd(std::move(reward));
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() const {
    return InitSucceded && _rewarded && _rewarded->IsAdAvailable();
}

void AdsManagerWrapper::ShowRewardedInterStitial(std::function<void()> reward) {
    if (InitSucceded && _rewardInter)
        _rewardInter->ShowAd(std::move(reward));
}

void AdsManagerWrapper::ShowRewardedInterStitialHandler(std::function<void()> reward) {
    if (!_rewardInter)
        return;
    if (_rewardInter->hasAd() && RewardPanel) {
        // The reward has to be in place before activation, which can run the panel's own
        // callbacks.
        RewardPanel->Reward = std::move(reward);
        RewardPanel->gameObject().setActive(true);
        return;
    }
    // Reached when no ad is loaded or no panel is set. The load serves a later call, and the
    // AdLoading test avoids a second request while one is under way. The interstitial shown
    // instead does not carry the reward, which is dropped.
    if (!_rewardInter->AdLoading)
        _rewardInter->LoadAd();
    ShowInterstitial();
}

void AdsManagerWrapper::ShowRewardedHandler(std::function<void()> reward) {
    if (!_rewarded)
        return;
    if (_rewarded->hasAd() && UnlockPanel) {
        UnlockPanel->Reward = std::move(reward);
        UnlockPanel->gameObject().setActive(true);
        return;
    }
    // There is no substitute ad here: this reward is dropped, and the load only helps a later
    // call.
    if (!_rewarded->AdLoading)
        _rewarded->LoadAd();
}

void AdsManagerWrapper::ShowAppOpen() {
    // An early request returns before AdShown is touched, so it does not count as an ad shown.
    if (!InitSucceded)
        return;
    if (_appOpen)
        _appOpen->ShowAd();
    AdShown = true;
}

void AdsManagerWrapper::Log(const std::string& text) {
    if (dd::Text* label = _log.get())
        label->text = text;
}

int AdsManagerWrapper::getCurrentSceneIndex() {
    return engine().scenes().activeIndex();
}

static const dd::Register<AdsManagerWrapper> registerAdsManagerWrapper("AdsManagerWrapper", [](auto& t) {
    t.field("_inter", &AdsManagerWrapper::_inter);
    t.field("_rewarded", &AdsManagerWrapper::_rewarded);
    t.field("_banner", &AdsManagerWrapper::_banner);
    t.field("_rectBanner", &AdsManagerWrapper::_rectBanner);
    t.field("_appOpen", &AdsManagerWrapper::_appOpen);
    t.field("_rewardInter", &AdsManagerWrapper::_rewardInter);
    t.field("RewardPanel", &AdsManagerWrapper::RewardPanel);
    t.field("UnlockPanel", &AdsManagerWrapper::UnlockPanel);
    t.field("InitSucceded", &AdsManagerWrapper::InitSucceded);
    t.field("AdShown", &AdsManagerWrapper::AdShown);
    t.field("testDeviceIds", &AdsManagerWrapper::testDeviceIds);
    t.field("_log", &AdsManagerWrapper::_log);
    t.op("initialize", &AdsManagerWrapper::initialize);
    // Calls needing an anchor, size or reward are registered through their parameterless variants.
    // "ShowBanner" by name therefore asks for a smart banner at the top, not for adaptiveSize, and
    // "ShowRewardedVideo" passes an empty reward.
    t.op("ShowBanner", &AdsManagerWrapper::ShowTopSmartBanner);
    t.op("HideBanner", &AdsManagerWrapper::HideBanner);
    t.op("ShowRectBanner", &AdsManagerWrapper::ShowRectBannerBottomRight);
    t.op("HideRectBanner", &AdsManagerWrapper::HideRectBanner);
    t.op("ShowInterstitial", &AdsManagerWrapper::ShowInterstitial);
    t.op("ShowRewardedVideo", &AdsManagerWrapper::ShowRewardedVideoNoReward);
    t.op("ShowAppOpen", &AdsManagerWrapper::ShowAppOpen);
    t.op("OnInitSuccessHandler", &AdsManagerWrapper::OnInitSuccessHandler);
    t.staticField("Instance", &AdsManagerWrapper::Instance);
});

}  // namespace dd::services
