/*
 * Runs one banner at a time and falls back through the ids in AdUnitID until one loads. ShowAd
 * stores the placement and calls LoadAd, which builds a view and hooks its callbacks; a failure
 * advances AdCount and calls LoadAd again. AdLoading stays true after a successful load, so it
 * also marks a banner on screen, until HideAd or the failure of the last id clears it.
 */
#include "services/ads/banner_ad.h"

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"

namespace dd::services {

void BannerAd::ShowAd(dd::ads::AdAnchor anchor, dd::ads::AdSize size) {
    dd::log::info("rectbanner");
    if (AdLoading)
        return;  // one already loading or on screen: the new anchor and size are ignored
    BannerSize = size;
    BannerPos = anchor;
    AdHideCalled = false;
    AdCount = 0;
    dd::log::info("rect2");
    LoadAd();
}

void BannerAd::LoadAd() {
    if (AdUnitID.empty()) {
        dd::log::error(gameObject().path() + ": BannerAd has no AdUnitID to load");
        AdLoading = false;
        return;
    }
    // AdCount is a public, registered field, so an index outside the list falls back to the first
    // id.
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size()))
        AdCount = 0;
    AdLoading = true;
    destroyView();
    AdView = dd::ads::AdService::of(engine()).createBanner(
        AdUnitID[static_cast<std::size_t>(AdCount)], BannerSize, BannerPos);
    dd::ComponentRef<BannerAd> self = this;
    AdView->onLoaded = [self] {
        if (BannerAd* unit = self.get())
            unit->AdLoaded();
    };
    AdView->onFailed = [self](const dd::ads::AdError&) {
        if (BannerAd* unit = self.get())
            unit->AdFailedtoLoad();
    };
    AdView->load();
}

void BannerAd::AdLoaded() {
    if (!AdHideCalled)
        return;  // it stays on screen
    AdLoading = false;
    destroyView();
}

void BannerAd::AdFailedtoLoad() {
    // With three ids, failures at 0 and 1 move on to 1 and 2, and a failure at 2 ends the chain.
    if (AdCount < static_cast<int>(AdUnitID.size()) - 1) {
        ++AdCount;
        LoadAd();
        return;
    }
    if (AdView)
        AdView->onFailed = nullptr;
    AdLoading = false;
    AdCount = 0;
}

void BannerAd::HideAd() {
    AdHideCalled = true;
    AdLoading = false;
    destroyView();
}

void BannerAd::destroyView() {
    if (!AdView)
        return;
    // Detached before the destroy, so a late result from this view cannot disturb the load that
    // replaces it.
    AdView->onLoaded = nullptr;
    AdView->onFailed = nullptr;
    AdView->destroy();
    AdView.reset();
}

static const dd::Register<BannerAd> registerBannerAd("BannerAd", [](auto& t) {
    t.field("AdUnitID", &BannerAd::AdUnitID);
    t.field("AdCount", &BannerAd::AdCount);
    t.field("AdLoading", &BannerAd::AdLoading);
    t.field("AdHideCalled", &BannerAd::AdHideCalled);
    t.op("HideAd", &BannerAd::HideAd);
    t.op("LoadAd", &BannerAd::LoadAd);
});

}  // namespace dd::services
