// Placements: small components on dialogs and panels that ask the ad manager for a banner or
// an interstitial when their object becomes active, and hide the rectangle banner again when
// it is deactivated. None talks to the ad service itself.
#include "platform/base/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/object/type_registry.h"
#include "services/ads/ads_manager_wrapper.h"

namespace dd::services {

namespace {

using dd::ads::AdAnchor;
using dd::ads::AdSize;

// The manager the placements expect to exist; without one the call is skipped with an error
// line rather than failing the screen.
AdsManagerWrapper* expectedManager(dd::Engine& engine, const char* placement) {
    AdsManagerWrapper* manager = AdsManagerWrapper::Instance(engine);
    if (!manager)
        dd::log::error(std::string(placement) + ": no AdsManagerWrapper in the game; ad request skipped");
    return manager;
}

}  // namespace

/// Asks for the top banner when it starts.
class BannerCall : public dd::Behaviour {
  public:
    void start() override {
        if (AdsManagerWrapper* m = expectedManager(engine(), "BannerCall"))
            m->ShowBanner(AdAnchor::Top, m->adaptiveSize);
    }
};

/// Keeps its object across scene loads once started; no ad call.
class dummyBanner : public dd::Behaviour {
  public:
    void start() override { gameObject().transform().root().gameObject().markSurvivesLoad(); }
};

/// A bottom-right rectangle banner while its object is active (only if a manager exists).
class RectBanner : public dd::Behaviour {
  public:
    void onEnable() override {
        if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine()))
            m->ShowRectBanner(AdAnchor::BottomRight, AdSize::mediumRectangle());
    }
    void onDisable() override {
        if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine()))
            m->HideRectBanner();
    }
};

/// An interstitial and a bottom-right rectangle banner while its object is active.
class ShowRectBanner : public dd::Behaviour {
  public:
    void onEnable() override {
        if (AdsManagerWrapper* m = expectedManager(engine(), "ShowRectBanner")) {
            m->ShowInterstitial();
            m->ShowRectBanner(AdAnchor::BottomRight, AdSize::mediumRectangle());
        }
    }
    void onDisable() override {
        if (AdsManagerWrapper* m = expectedManager(engine(), "ShowRectBanner"))
            m->HideRectBanner();
    }
};

/// An interstitial (`Int`) or a bottom-left rectangle banner (`RectBanner`) on enable.
class OnEventAd : public dd::Behaviour {
  public:
    enum class AdType { RectBanner = 0, Int = 1 };
    AdType type = AdType::RectBanner;

    void onEnable() override {
        AdsManagerWrapper* m = expectedManager(engine(), "OnEventAd");
        if (!m)
            return;
        if (type == AdType::Int)
            m->ShowInterstitial();
        else
            m->ShowRectBanner(AdAnchor::BottomLeft, AdSize::mediumRectangle());
    }
    void onDisable() override {
        if (type != AdType::RectBanner)
            return;
        if (AdsManagerWrapper* m = expectedManager(engine(), "OnEventAd"))
            m->HideRectBanner();
    }
};

}  // namespace dd::services

namespace dd {
template <>
struct EnumNames<services::OnEventAd::AdType> {
    static constexpr std::pair<const char*, services::OnEventAd::AdType> values[] = {
        {"RectBanner", services::OnEventAd::AdType::RectBanner},
        {"Int", services::OnEventAd::AdType::Int}};
};
}  // namespace dd

namespace dd::services {

static const dd::Register<BannerCall> registerBannerCall("BannerCall", [](auto&) {});
static const dd::Register<dummyBanner> registerDummyBanner("dummyBanner", [](auto&) {});
static const dd::Register<RectBanner> registerRectBanner("RectBanner", [](auto&) {});
static const dd::Register<ShowRectBanner> registerShowRectBanner("ShowRectBanner", [](auto&) {});
static const dd::Register<OnEventAd> registerOnEventAd("OnEventAd",
                                                       [](auto& t) { t.field("type", &OnEventAd::type); });

}  // namespace dd::services
