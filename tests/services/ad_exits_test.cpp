// The level exits of the pause dialog hide the rectangle banner through the ad manager.
#include "../gameplay/gameplay_scene.h"
#include "services/ads/ads_manager_wrapper.h"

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
    AdsManagerWrapper::Instance = {};
}

}  // namespace
}  // namespace gameplay_test
