/*
 * Plays the part of an ad network inside the engine's frame loop. A load settles at once whether
 * it fills, but its callback waits in one pending list until poll() finds it due on the real-time
 * clock. At most one full-screen ad is current; it takes volume, input and game time from the
 * game, and endShowing() gives them back. Banner views belong to the caller: the service holds
 * weak references, and an id ties queued loads to their view. Callbacks may call back into the
 * service, so flags and current_ are updated before they run.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ads/ad_overlay.h"
#include "platform/base/data_folder.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"

namespace dd::ads {
namespace {

// The op goes in first and the fields are merged after it; ordered_json keeps that order in the
// trace line.
void traceAd(Trace& trace, const std::string& op,
             nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json line = {{"op", op}};
    line.update(fields);
    trace.event("ad", line);
}

AdConfig loadConfig(const Engine& engine) {
    const std::string file = paths::dataFolderFor(engine.options().prefsFile) + "/ads.json";
    std::string error;
    // Size-checked before it is read: the main thread reads it.
    auto text = json_text::readFile(file, error, kMaxAdConfigBytes);
    // A missing file is no error: the parser then runs on the fallback text. Only another read
    // failure, or a parse that yields nothing, reaches the log below.
    if (!text && error != "no such file")
        error = file + ": field \"(file)\": " + error;
    else if (auto config = parseAdConfig(text.value_or(""), file, engine.options().headless, error))
        return *config;
    log::error("Ads: " + error + "; every unit fills after 0.5 s instead");
    std::string ignored;
    return *parseAdConfig("", file, engine.options().headless, ignored);
}

}  // namespace

void BannerView::load() {
    if (service_ && !destroyed_)
        service_->bannerLoad(*this);
}

void BannerView::destroy() {
    if (service_ && !destroyed_)
        service_->bannerDestroy(*this);
}

// The XOR gives this generator a seed of its own, while the same engine seed still repeats the
// same fill draws.
AdService::AdService(Engine& engine)
    : engine_(engine), config_(loadConfig(engine)), random_(engine.options().seed ^ 0xad5u) {}

AdService::~AdService() {
    // The volume is the engine mixer's, shared with the game: give back what we took.
    if (current_) {
        engine_.setVolume(current_->volumeBefore);
        engine_.holdTime(false);
    }
}

AdService& AdService::of(Engine& engine) {
    if (auto* service = engine.system<AdService>())
        return *service;
    return static_cast<AdService&>(engine.addSystem(std::make_unique<AdService>(engine)));
}

// Stores an absolute due time: a request at 10.0 s with latency 0.5 goes out at the first poll at
// or after 10.5 s. Even latency 0 waits for a poll, so callers never get their callback from
// inside the request itself.
void AdService::schedule(double latency, std::function<void()> deliver, std::uint64_t banner) {
    pending_.push_back({engine_.clock().realTime + latency, std::move(deliver), banner});
}

void AdService::initialize(InitDone done) {
    traceAd(engine_.trace(), "initialize");
    // Copied now, so a configure() before delivery does not change what is reported.
    AdapterStatusMap adapters = config_.adapters;
    schedule(0.0, [this, done = std::move(done), adapters] {
        nlohmann::ordered_json states = nlohmann::ordered_json::object();
        for (const auto& [name, state] : adapters)
            states[name] = state;
        traceAd(engine_.trace(), "initialized", {{"adapters", states}});
        if (done)
            done(adapters);
    });
}

void AdService::setRequestConfiguration(const std::vector<std::string>& testDeviceIds) {
    testDevices_ = testDeviceIds;
    traceAd(engine_.trace(), "requestConfiguration", {{"testDeviceIds", testDeviceIds}});
}

void AdService::setMediationConsent(bool consented) {
    traceAd(engine_.trace(), "mediationConsent", {{"consent", consented}});
}

AdSize AdService::landscapeAnchoredAdaptiveBannerSize() const {
    // The full width of the reference screen; the service's adaptive height for a landscape
    // phone, which stays between 50 and 90.
    const int width = 1280;
    // 1280 / 16 is 80, already within the limits, so the result is 1280 × 80.
    return {width, std::clamp(width / 16, 50, 90)};
}

// A random number is drawn only for a unit that can go either way. Units with a fixed outcome
// leave the sequence untouched, so adding one does not shift the results of the others.
bool AdService::fills(const UnitBehaviour& unit) {
    if (!unit.fill)
        return false;
    if (unit.fillRate >= 1.0)
        return true;
    return random_.value() < unit.fillRate;
}

void AdService::load(AdFormat format, const std::string& unitId, LoadDone done) {
    traceAd(engine_.trace(), "load", {{"format", formatName(format)}, {"unit", unitId}});
    const UnitBehaviour& unit = config_.unit(unitId);
    // Decided at request time, so draws follow the order of requests and not the order in which
    // latencies run out.
    const bool fill = fills(unit);
    auto ad = std::make_shared<FullScreenAd>(FullScreenAd{++nextId_, format, unitId, false});
    // The error text is copied into the closure because configure() may replace the unit's entry
    // before delivery.
    schedule(unit.latency, [this, format, unitId, fill, ad, error = unit.error,
                            done = std::move(done)] {
        if (fill) {
            traceAd(engine_.trace(), "loaded", {{"format", formatName(format)}, {"unit", unitId}});
            if (done)
                done(ad, std::nullopt);
        } else {
            traceAd(engine_.trace(), "failed",
                    {{"format", formatName(format)}, {"unit", unitId}, {"error", error}});
            if (done)
                done(nullptr, AdError{error});
        }
    });
}

void AdService::show(const FullScreenAdPtr& ad, std::function<void()> onReward,
                     std::function<void()> onClosed) {
    if (!ad || ad->shown || current_)
        return;  // an ad shows once, and one at a time
    ad->shown = true;
    traceAd(engine_.trace(), "show", {{"format", formatName(ad->format)}, {"unit", ad->unitId}});
    Showing s;
    s.ad = ad;
    s.since = engine_.clock().realTime;
    s.onReward = std::move(onReward);
    s.onClosed = std::move(onClosed);
    // Must be read before the volume is set to 0 below, or closing the ad would restore silence.
    s.volumeBefore = engine_.volume();
    // The id picks the house ad, so ad 6 gets number 2. rebuildVisuals() uses the same formula to
    // get the same picture again.
    s.overlay = buildOverlay(engine_.world(), *ad, static_cast<int>(ad->id % 4)).ref();
    current_ = std::move(s);
    engine_.setVolume(0.0);
    engine_.input().setCaptured(true);
    engine_.holdTime(true);  // the level's clock must not run while the player cannot see it
    // Sets the overlay's state at once instead of at the next poll. With an autoClose of 0 the ad
    // already ends inside this call.
    updateShowing();
}

double AdService::shownFor() const {
    return current_ ? engine_.clock().realTime - current_->since : 0.0;
}

// Without force, a closeDelay of 3 refuses at 2.9 s and accepts at 3.0 s. Forced closes skip the
// delay but not the check that an ad is up.
bool AdService::close(bool force) {
    if (!current_ || (!force && shownFor() < config_.closeDelay))
        return false;
    // Traced before endShowing(), which empties current_.
    traceAd(engine_.trace(), "close",
            {{"format", formatName(current_->ad->format)},
             {"unit", current_->ad->unitId},
             {"rewarded", current_->rewardEarned}});
    endShowing();
    return true;
}

bool AdService::finishRewarded() {
    if (!current_)
        return false;
    const AdFormat f = current_->ad->format;
    if ((f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial) && !current_->rewardEarned) {
        // Set before the callback, so a nested call or a later update cannot pay the reward twice.
        current_->rewardEarned = true;
        traceAd(engine_.trace(), "reward",
                {{"format", formatName(f)}, {"unit", current_->ad->unitId}});
        if (current_->onReward)
            current_->onReward();
    }
    // Forced, since the reward may come before closeDelay has passed. Formats without a reward
    // simply close here.
    return close(true);
}

// Needs a current ad. The state is moved out and current_ emptied first, and input, time and
// volume are given back before onClosed runs. That lets onClosed show the next ad: restoring
// afterwards would undo the mute and capture that ad had just set up.
void AdService::endShowing() {
    Showing s = std::move(*current_);
    current_.reset();
    if (GameObject* overlay = s.overlay.get())
        engine_.world().destroy(*overlay);
    engine_.input().setCaptured(false);
    engine_.holdTime(false);
    engine_.setVolume(s.volumeBefore);
    if (s.onClosed)
        s.onClosed();
}

void AdService::updateShowing() {
    if (!current_)
        return;
    const double t = shownFor();
    const AdFormat f = current_->ad->format;
    const bool rewarded = f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
    if (rewarded && !current_->rewardEarned && t >= config_.rewardedLength) {
        current_->rewardEarned = true;
        traceAd(engine_.trace(), "reward",
                {{"format", formatName(f)}, {"unit", current_->ad->unitId}});
        if (current_->onReward)
            current_->onReward();
        // onReward may have closed the ad, and everything below reads current_.
        if (!current_)
            return;
    }
    if (config_.autoClose && t >= *config_.autoClose) {
        // With autoClose 1 and rewardedLength 5, autoCloseRewards decides whether the ad pays out
        // at 1 s or closes unrewarded.
        if (rewarded && config_.autoCloseRewards)
            finishRewarded();
        else
            close(true);
        return;
    }
    if (GameObject* overlay = current_->overlay.get())
        updateOverlay(*overlay, *current_->ad, t, config_.closeDelay, config_.rewardedLength,
                      current_->rewardEarned);
}

BannerViewPtr AdService::createBanner(const std::string& unitId, AdSize size, AdAnchor anchor) {
    auto view = std::make_shared<BannerView>();
    view->unitId = unitId;
    view->size = size;
    view->anchor = anchor;
    view->service_ = this;
    // Ids are shared with full-screen ads and start at 1, which keeps 0 free to mean "no banner"
    // in Pending.
    view->id_ = ++nextId_;
    // Only a weak reference is kept, so the view lives as long as the caller holds the returned
    // pointer.
    banners_.push_back(view);
    traceAd(
        engine_.trace(), "bannerCreate",
        {{"unit", unitId}, {"size", {size.width, size.height}}, {"anchor", anchorName(anchor)}});
    return view;
}

void AdService::bannerLoad(BannerView& view) {
    traceAd(engine_.trace(), "load", {{"format", "banner"}, {"unit", view.unitId}});
    const UnitBehaviour& unit = config_.unit(view.unitId);
    const bool fill = fills(unit);
    view.loading_ = true;
    std::weak_ptr<BannerView> weak;
    // Finds the shared owner of this view by address, so that the queued load can hold a weak
    // pointer and not prolong the view's life.
    for (const auto& w : banners_)
        if (auto p = w.lock(); p.get() == &view)
            weak = p;
    schedule(
        unit.latency,
        [this, weak, fill, error = unit.error] {
            auto v = weak.lock();
            if (!v || v->destroyed_)
                return;
            v->loading_ = false;
            if (fill) {
                v->loaded_ = true;
                v->visual_ = buildBanner(engine_.world(), v->unitId, v->size, v->anchor).ref();
                traceAd(engine_.trace(), "loaded", {{"format", "banner"}, {"unit", v->unitId}});
                if (v->onLoaded)
                    v->onLoaded();
            } else {
                traceAd(engine_.trace(), "failed",
                        {{"format", "banner"}, {"unit", v->unitId}, {"error", error}});
                if (v->onFailed)
                    v->onFailed(AdError{error});
            }
        },
        view.id_);
}

void AdService::bannerDestroy(BannerView& view) {
    view.destroyed_ = true;
    view.loaded_ = false;
    view.onLoaded = nullptr;
    view.onFailed = nullptr;
    if (GameObject* visual = view.visual_.get())
        engine_.world().destroy(*visual);
    view.visual_ = {};
    // Drops loads still queued for this view. One that poll() has already moved to its due list is
    // out of reach here and is stopped by the destroyed_ check in its own closure.
    std::erase_if(pending_, [&](const Pending& p) { return p.banner == view.id_; });
    traceAd(engine_.trace(), "bannerDestroy", {{"unit", view.unitId}});
}

// The returned pointers are owning, so the views stay alive while the caller walks the list.
std::vector<BannerViewPtr> AdService::visibleBanners() const {
    std::vector<BannerViewPtr> out;
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && v->loaded_ && !v->destroyed_)
            out.push_back(v);
    return out;
}

void AdService::poll() {
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    // Deliveries may schedule more (a failed unit tries its next id at once): those wait for
    // a later frame, in request order.
    const double now = engine_.clock().realTime;
    std::vector<Pending> due;
    // Due entries are moved out before any of them runs, because a delivery can add to or erase
    // from pending_ and would invalidate this iterator. They keep list order: if a 0.5 s and then
    // a 0.1 s load are both due by this frame, the 0.5 s one is delivered first.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        p.deliver();
    updateShowing();
}

void AdService::sceneLoaded() {
    rebuildVisuals();
}

void AdService::rebuildVisuals() {
    // The new scene's UI was added after our objects; build them again so they draw on top.
    for (const auto& w : banners_) {
        auto v = w.lock();
        if (!v || !v->loaded_ || v->destroyed_)
            continue;
        if (GameObject* old = v->visual_.get())
            engine_.world().destroy(*old);
        v->visual_ = buildBanner(engine_.world(), v->unitId, v->size, v->anchor).ref();
    }
    if (current_) {
        if (GameObject* old = current_->overlay.get())
            engine_.world().destroy(*old);
        // Built after the banners so that it lies above them too. Only the picture is new: since
        // and rewardEarned stay in current_, so the countdown carries on.
        current_->overlay = buildOverlay(engine_.world(), *current_->ad, static_cast<int>(current_->ad->id % 4)).ref();
        // Brings the fresh overlay's close button and countdown up to the time already shown.
        updateShowing();
    }
}

}  // namespace dd::ads
