// The level exits of the pause dialog hide the rectangle banner through the ad manager.
#include "../gameplay/gameplay_scene.h"
#include "platform/ads/ad_service.h"
#include "rules/violation_detector.h"
#include "services/ads/ads_manager_wrapper.h"
#include "gameplay/rewarded_video_offer.h"

using namespace dd::services;
using namespace dd::gameplay;
using namespace dd::rules;

namespace gameplay_test {
namespace {

using PauseTest = GameplayScene;

TEST_F(PauseTest, EveryExitHidesTheRectangleBannerThroughTheAdManager) {
    career(2);
    // An initialised ad manager with a rectangle banner on screen.
    dd::GameObject& ads = engine().world().createObject("Ads");
    auto& manager = ads.addComponent<AdsManagerWrapper>();
    auto& rect = ads.addComponent<BannerAd>();
    rect.AdUnitID = {"rect-a"};
    manager._rectBanner = &rect;
    manager.InitSucceded = true;
    frames(1);
    auto showRect = [&] {
        manager.ShowRectBanner(dd::ads::AdAnchor::BottomRight, dd::ads::AdSize::mediumRectangle());
        ASSERT_TRUE(rect.AdLoading);
    };
    showRect();
    click("/Canvas/Pause");
    EXPECT_TRUE(rect.AdLoading);  // pausing requests nothing
    click("/Canvas/PauseDialog/Resume");
    EXPECT_FALSE(rect.AdLoading);
    EXPECT_TRUE(rect.AdHideCalled);
    showRect();
    click("/Canvas/GPHome");
    EXPECT_FALSE(rect.AdLoading);
}

TEST_F(PauseTest, ARewardedAdWatchedToTheEndGivesTheSecondChance) {
    career(3);
    std::string error;
    // Headless ads close by themselves after 2 s; here the test closes them.
    dd::ads::AdService::of(engine()).configure(*dd::ads::parseAdConfig(R"({"autoClose": null})", "test", true, error));
    dd::GameObject& ads = engine().world().createObject("Ads");
    auto& manager = ads.addComponent<AdsManagerWrapper>();
    auto& rewarded = ads.addComponent<Rewarded>();
    rewarded.AdUnitID = {"rewarded-a"};
    manager._rewarded = &rewarded;
    manager.InitSucceded = true;
    auto& offer = at("/_Manager")->addComponent<RewardedVideoOffer>();
    // The dialog's watch button shows the ad instead of waving the player through.
    auto* watch = at("/Canvas/RewardedVideoDialog/Watch")->getComponent<dd::Button>();
    watch->onClick = {dd::UiAction{&offer, "Watch", nullptr, "/_Manager:RewardedVideoOffer"}};
    seconds(1.0);
    ASSERT_TRUE(UIManager::rewardedVideoLoaded);
    ViolationDetector::isViolationTrue = true;  // a red light run with an ad to offer
    frames(1);
    ASSERT_TRUE(active("/Canvas/RewardedVideoDialog"));
    EXPECT_EQ(engine().clock().timeScale, 0.0);
    // Closed early: no second chance, the dialog stays.
    click("/Canvas/RewardedVideoDialog/Watch");
    ASSERT_TRUE(dd::ads::AdService::of(engine()).showing());
    seconds(3.5);
    EXPECT_TRUE(dd::ads::AdService::of(engine()).close());
    seconds(1.0);
    EXPECT_TRUE(active("/Canvas/RewardedVideoDialog"));
    EXPECT_EQ(engine().clock().timeScale, 0.0);
    // Watched to the end: the level goes on.
    click("/Canvas/RewardedVideoDialog/Watch");
    seconds(5.5);
    EXPECT_FALSE(active("/Canvas/RewardedVideoDialog"));
    EXPECT_EQ(engine().clock().timeScale, 1.0);
    EXPECT_EQ(scene(), "GamePlay");
    ViolationDetector::isViolationTrue = false;
}

}  // namespace
}  // namespace gameplay_test
