/*
 * Drives the full-screen ads from load to show to reload. LoadAd asks the service for the id at
 * AdCount, and its completion either stores the ad in AdView or moves on to the next id. Each
 * ShowAd ends in showLoaded, which hands a stored ad to the service and then starts the next load.
 * The manager's AdShown flag links the units: interstitial and rewarded shows raise it, and
 * AppOpen uses it up on the next resume instead of showing an ad of its own.
 */
#include "services/ads/full_screen_unit.h"

#include "platform/ads/ad_service.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"
#include "services/ads/ads_manager_wrapper.h"

namespace dd::services {

// Static, so all AppOpen units share one waiting period.
double AppOpen::Time1ForAds = 0.0;

namespace {

// The manager's diagnostics label; the units write there, never to the engine log.
void managerLog(dd::Engine& engine, const std::string& text) {
    if (AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine))
        manager->Log(text);
}

}  // namespace

void FullScreenUnit::LoadAd() {
    AdView.reset();
    if (AdUnitID.empty()) {
        dd::log::error(gameObject().path() + ": " + type().name + " has no AdUnitID to load");
        AdLoading = false;
        return;
    }
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size()))
        AdCount = 0;
    AdLoading = true;
    if (logs_)
        managerLog(engine(), "interstitial Loading ID Number" + std::to_string(AdCount));
    // Each LoadAd call takes a new number, including the retries inside a chain. A completion that
    // carries an older number is ignored, so it cannot overwrite AdView or advance AdCount for the
    // newer load.
    const std::uint64_t chain = ++chain_;
    dd::ComponentRef<FullScreenUnit> self = this;
    auto done = [self, chain](dd::ads::FullScreenAdPtr ad, std::optional<dd::ads::AdError> error) {
        FullScreenUnit* unit = self.get();
        if (!unit || unit->chain_ != chain)
            return;  // the unit is gone, or a newer load replaced this one
        if (!error) {
            // AdLoading stays true here: a stored ad still counts as loading until it is shown,
            // which keeps showLoaded from starting a second load.
            unit->AdView = std::move(ad);
            return;
        }
        if (unit->logs_)
            managerLog(unit->engine(), "interstitial failed Loading ID Number" +
                                           std::to_string(unit->AdCount) + error->message);
        // With two ids, a failure at AdCount 0 gives 0 < 1 and loads id 1; a failure there gives 1
        // < 1, so the chain stops until something calls for a load again.
        if (unit->AdCount < static_cast<int>(unit->AdUnitID.size()) - 1) {
            ++unit->AdCount;
            unit->LoadAd();
        } else {
            unit->AdLoading = false;
            unit->AdCount = 0;
        }
    };
    dd::ads::AdService::of(engine()).load(format_, AdUnitID[static_cast<std::size_t>(AdCount)],
                                          std::move(done));
}

void FullScreenUnit::showLoaded(std::function<void()> onRewardEarned, bool setsAdShown) {
    if (AdView) {
        if (setsAdShown)
            if (AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine()))
                manager->AdShown = true;
        // Cleared so that the check below starts the next load; left true, the unit would never
        // reload after a show.
        AdLoading = false;
        dd::ads::FullScreenAdPtr ad = std::move(AdView);
        dd::ads::AdService::of(engine()).show(ad, std::move(onRewardEarned));
    }
    if (!AdLoading) {
        // A chain that succeeded on a later id leaves AdCount there, so the new chain is put back
        // to the first id.
        AdCount = 0;
        LoadAd();
    }
}

void Interstitial::ShowAd() {
    startRoutine(Delay());
}

dd::Routine Interstitial::Delay() {
    co_await dd::waitRealtime(0.01);
    // Whether an ad is loaded is decided after the wait, not when ShowAd was called.
    showLoaded({}, true);
}

void RewardedUnit::ShowAd(std::function<void()> reward) {
    // With no ad loaded the new reward is dropped and the earlier handle stays; the call then only
    // starts a load if none runs.
    if (AdView)
        RewardHandle = std::move(reward);
    dd::ComponentRef<RewardedUnit> self = this;
    // The service's reward callback only raises the flag; the frame step runs the reward.
    showLoaded(
        [self] {
            if (RewardedUnit* unit = self.get())
                unit->isRewarded = true;
        },
        true);
}

void RewardedUnit::update() {
    if (!isRewarded)
        return;
    // Lowered before the reward runs, so one earned ad pays out once and not again on the next
    // frame.
    isRewarded = false;
    if (RewardHandle)
        RewardHandle();
}

bool RewardedInterstitial::IsAdAvailable() {
    if (AdView)
        return true;
    if (!AdLoading)
        LoadAd();
    return false;
}

void AppOpen::ShowAd() {
    showLoaded({}, false);
}

void AppOpen::setTime1ForAds() {
    Time1ForAds = engine().clock().realTime;
}

bool AppOpen::isDealayCompleteForAds() {
    const double seconds = engine().clock().realTime - Time1ForAds;
    // Exactly 30.0 s is still too early. The period restarts on a true answer even if ShowAd then
    // finds no loaded ad.
    if (seconds > 30.0) {
        setTime1ForAds();
        return true;
    }
    return false;
}

void AppOpen::start() {
    setTime1ForAds();
}

void AppOpen::onApplicationPause(bool paused) {
    if (paused)
        return;
    AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine());
    if (!manager) {
        dd::log::error("AppOpen: no AdsManagerWrapper in the game; the app-open ad is skipped");
        return;
    }
    // The first resume after an interstitial or rewarded show only uses up the flag; the waiting
    // period is left as it was.
    if (manager->AdShown) {
        manager->AdShown = false;
        return;
    }
    if (isDealayCompleteForAds())
        ShowAd();
}

// The shared fields and the load operation live on the base type, which scene files never
// name; each unit type inherits them.
static const dd::Register<FullScreenUnit> registerFullScreenUnit("FullScreenUnit", [](auto& t) {
    t.field("AdUnitID", &FullScreenUnit::AdUnitID);
    t.field("AdCount", &FullScreenUnit::AdCount);
    t.field("AdLoading", &FullScreenUnit::AdLoading);
    t.op("LoadAd", &FullScreenUnit::LoadAd);
});
static const dd::Register<RewardedUnit> registerRewardedUnit("RewardedUnit", [](auto& t) {
    t.template base<FullScreenUnit>();
    t.field("isRewarded", &RewardedUnit::isRewarded);
});
static const dd::Register<Interstitial> registerInterstitial("Interstitial", [](auto& t) {
    t.template base<FullScreenUnit>();
    t.op("ShowAd", &Interstitial::ShowAd);
});
// Gets the shared fields and LoadAd through two steps, RewardedUnit and then FullScreenUnit.
static const dd::Register<Rewarded> registerRewarded("Rewarded",
                                                     [](auto& t) { t.template base<RewardedUnit>(); });
static const dd::Register<RewardedInterstitial> registerRewardedInterstitial(
    "RewardedInterstitial", [](auto& t) { t.template base<RewardedUnit>(); });
static const dd::Register<AppOpen> registerAppOpen("AppOpen", [](auto& t) {
    t.template base<FullScreenUnit>();
    t.op("ShowAd", &AppOpen::ShowAd);
    t.staticField("Time1ForAds", &AppOpen::Time1ForAds);
});

}  // namespace dd::services
