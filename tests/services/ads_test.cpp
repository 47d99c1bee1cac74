// The ad manager, its units, panels and placements on the local ad service.
#include <gtest/gtest.h>

#include "platform/ads/ad_safe_area.h"
#include "platform/ads/ad_service.h"
#include "platform/frame/engine.h"
#include "platform/base/trace.h"
#include "platform/object/game_object.h"
#include "platform/object/world.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"
#include "services/ads/ads_manager_wrapper.h"
#include "tests/support/test_support.h"

using namespace dd::services;

namespace {

using dd::ads::AdAnchor;
using dd::ads::AdService;
using dd::ads::AdSize;

// A complete ad manager is built by hand on a live engine, with its units, panels and log label,
// and a JSON text decides how the local ad service answers each unit id. A test calls build()
// first, then usually initialised(), because most of the manager's requests are ignored until
// initialisation has succeeded. After that it asks for ads, steps frames at 60 per second and
// reads the state of the units, the service and the world.
class Ads : public ::testing::Test, public dd::test::EngineFixture {
  protected:
    // Static, so the value from the test before would otherwise carry over into the app-open
    // timing.
    Ads() { AppOpen::Time1ForAds = 0.0; }

    // A manager with every unit and a diagnostics label whose every text is recorded.
    void build(const std::string& configJson = "{}") {
        std::string error;
        auto config = dd::ads::parseAdConfig(configJson, "test", false, error);
        ASSERT_TRUE(config) << error;
        // The service gets its settings before any unit exists, so no load can run on the
        // defaults.
        service().configure(*config);
        dd::GameObject& root = world().createObject("AdsManager");
        manager = &root.addComponent<AdsManagerWrapper>();
        // Sets the ids in the order they are tried and returns the component's address, so one
        // line fills both the manager's field and the fixture's own pointer.
        auto unit = [&](auto& component, std::vector<std::string> ids) {
            component.AdUnitID = std::move(ids);
            return &component;
        };
        manager->_inter = inter = unit(root.addComponent<Interstitial>(), {"inter-a", "inter-b", "inter-c"});
        manager->_rewarded = rewarded = unit(root.addComponent<Rewarded>(), {"rewarded-a"});
        manager->_rewardInter = rewardInter = unit(root.addComponent<RewardedInterstitial>(), {"rinter-a"});
        manager->_appOpen = appOpen = unit(root.addComponent<AppOpen>(), {"open-a"});
        manager->_banner = banner = unit(root.addComponent<BannerAd>(), {"banner-a", "banner-b"});
        // The rectangle is a second BannerAd, so it gets an object of its own instead of sharing
        // the root with the first.
        dd::GameObject& rect = world().createObject("RectBannerUnit");
        manager->_rectBanner = rectBanner = unit(rect.addComponent<BannerAd>(), {"rect-a"});
        dd::GameObject& label = world().createObject("AdLog");
        label.addComponent<dd::RectTransform>();
        manager->_log = &label.addComponent<dd::Text>();
        manager->RewardPanel = rewardPanel = &panel<RewardedInterPanel>("RewardPanel");
        manager->UnlockPanel = unlockPanel = &panel<UnlockCharacterPanel>("UnlockPanel");
    }
    // Builds a panel that starts inactive, as the manager is the one to open it. Its message text
    // sits on a separate object without a parent, so it can be read whether the panel is open or
    // not.
    template <class P>
    P& panel(const std::string& name) {
        dd::GameObject& o = world().createObject(name);
        o.addComponent<dd::RectTransform>();
        P& p = o.addComponent<P>();
        dd::GameObject& msg = world().createObject(name + "Msg");
        msg.addComponent<dd::RectTransform>();
        p.msg = &msg.addComponent<dd::Text>();
        o.setActive(false);
        return p;
    }
    AdService& service() { return AdService::of(engine()); }
    // Rounds to the nearest frame: 0.79 s is 47.4 and runs 47 frames, 0.05 s runs 3.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Records the label's texts frame by frame while running `s` seconds.
    std::vector<std::string> labelTexts(double s) {
        // The text is read before each frame, so the first entry is what stood there already.
        // Repeats are folded into one, and a text that is replaced within a single frame is never
        // seen.
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(s * 60.0); ++i) {
            const std::string& t = manager->_log->text;
            if (out.empty() || out.back() != t)
                out.push_back(t);
            frames(1);
        }
        return out;
    }
    void initialised() {
        manager->initialize(true);
        // Long enough for the initialisation, which takes between 0.8 and 0.85 s of game time.
        seconds(1.5);
        ASSERT_TRUE(manager->InitSucceded);
    }

    AdsManagerWrapper* manager = nullptr;
    Interstitial* inter = nullptr;
    Rewarded* rewarded = nullptr;
    RewardedInterstitial* rewardInter = nullptr;
    AppOpen* appOpen = nullptr;
    BannerAd *banner = nullptr, *rectBanner = nullptr;
    RewardedInterPanel* rewardPanel = nullptr;
    UnlockCharacterPanel* unlockPanel = nullptr;
};

TEST_F(Ads, InitialisationLogsEachAdapterAndPreloadsAfterFourScaledWaits) {
    build(R"({"adapters": {"HouseAds": 1, "Mediation": 0}})");
    manager->ShowInterstitial();
    manager->ShowRectBanner(AdAnchor::BottomRight, AdSize::mediumRectangle());
    manager->ShowRewardedVideo([] {});
    manager->ShowAppOpen();
    EXPECT_FALSE(manager->IsInterstitialAvailable());
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    EXPECT_FALSE(manager->AdShown);  // gated: ignored before initialisation
    EXPECT_FALSE(rectBanner->AdLoading);

    manager->initialize(false);
    // One frame is enough for the adapter lines and the start of the interstitial's load; the
    // banner has to wait for a later step of the routine.
    frames(1);
    const auto& lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: Adapter: HouseAds is initialized."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: Adapter: Mediation not ready."), lines.end());
    EXPECT_TRUE(inter->AdLoading);
    EXPECT_FALSE(banner->AdLoading);
    // The waits are scaled: a paused game holds the routine.
    engine().setTimeScale(0.0);
    seconds(2.0);
    EXPECT_FALSE(manager->InitSucceded);
    engine().setTimeScale(1.0);
    // With the first frame this makes 48 unpaused frames, 0.80 s, which is just too few. The three
    // that follow bring it to 51, or 0.85 s, and the routine is done. The two paused seconds count
    // for nothing.
    seconds(0.79);
    EXPECT_FALSE(manager->InitSucceded);
    seconds(0.05);
    EXPECT_TRUE(manager->InitSucceded);
    EXPECT_TRUE(banner->AdLoading);
    EXPECT_TRUE(appOpen->AdLoading);
    EXPECT_FALSE(rewarded->AdLoading);  // loads on first use
    seconds(0.6);
    EXPECT_TRUE(manager->IsInterstitialAvailable());
    // The one banner is the preloaded top banner; the rectangle asked for before initialisation
    // was dropped and not kept for later.
    EXPECT_EQ(service().visibleBanners().size(), 1u);
}

TEST_F(Ads, AFailedIdMovesToTheNextAndAShowReloadsFromTheFirst) {
    build(R"({"units": {"inter-a": {"fill": false, "error": "No fill"}}})");
    initialised();
    // AdCount is the index of the id in use: inter-a failed, so 1 stands for inter-b.
    EXPECT_EQ(inter->AdCount, 1);
    EXPECT_TRUE(inter->hasAd());
    manager->ShowInterstitial();
    frames(2);  // shown after 0.01 s of real time
    EXPECT_TRUE(service().showing());
    EXPECT_TRUE(manager->AdShown);
    EXPECT_EQ(inter->AdCount, 0);  // the reload starts again at the first id
    EXPECT_TRUE(inter->AdLoading);
}

TEST_F(Ads, TheLoadChainWritesItsLinesInOrder) {
    build(R"({"units": {"inter-a": {"fill": false, "error": "No fill"}, "inter-b": {"latency": 0.3}}})");
    // A unit can load on its own without the manager being initialised, so no other unit writes to
    // the label here.
    inter->LoadAd();
    std::vector<std::string> texts = labelTexts(1.0);
    // Only two lines appear although the second id has loaded by then: a successful load leaves
    // its own loading line standing.
    EXPECT_EQ(texts, (std::vector<std::string>{"interstitial Loading ID Number0",
                                               "interstitial Loading ID Number1"}));
    // The failure line came in between, replaced by the next load line in the same frame.
    EXPECT_TRUE(inter->hasAd());
}

TEST_F(Ads, WithEveryIdFailingTheUnitGoesIdleAndTheNextShowStartsANewChain) {
    build(R"({"default": {"fill": false, "error": "Network error"}})");
    inter->LoadAd();
    seconds(2.0);
    EXPECT_FALSE(inter->AdLoading);
    EXPECT_EQ(inter->AdCount, 0);
    // The number is the index of the last of the three ids, and the error text follows it without
    // a space. The label keeps this line although AdCount is already back at 0.
    EXPECT_EQ(manager->_log->text, "interstitial failed Loading ID Number2Network error");
    // Opens the gate by hand, because initialize() would start an interstitial load of its own and
    // hide what the show requests do.
    manager->InitSucceded = true;
    manager->ShowInterstitial();
    manager->ShowInterstitial();  // a second request while loading starts nothing more
    frames(2);
    EXPECT_FALSE(service().showing());
    EXPECT_TRUE(inter->AdLoading);
    EXPECT_EQ(inter->AdCount, 0);
}

TEST_F(Ads, ARewardRunsOnceOnTheFrameAfterItIsEarnedAndNeverWhenClosedEarly) {
    // Closing is allowed from 3 s and the reward comes at 5 s, so a close at 3.5 s is accepted but
    // earns nothing.
    build(R"({"rewardedLength": 5, "closeDelay": 3})");
    initialised();
    int rewards = 0;
    // Closed early: no reward.
    manager->ShowRewardedVideo([&] { ++rewards; });  // nothing loaded yet: starts a load
    seconds(1.0);
    manager->ShowRewardedVideo([&] { ++rewards; });
    ASSERT_TRUE(service().showing());
    // While the ad shows, the game gets no input and makes no sound; both come back after the
    // close, whether or not a reward was earned.
    EXPECT_TRUE(engine().input().captured());
    EXPECT_DOUBLE_EQ(engine().volume(), 0.0);
    seconds(3.5);
    EXPECT_TRUE(service().close());
    // Gives a wrongly granted reward time to arrive before the count is checked.
    seconds(1.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(engine().input().captured());
    EXPECT_DOUBLE_EQ(engine().volume(), 1.0);
    // Watched to the end: the reward, once.
    ASSERT_TRUE(rewarded->hasAd());
    // Nobody asked for this second ad to be loaded: the unit reloaded by itself after the first
    // show.
    manager->ShowRewardedVideo([&] { ++rewards; });
    seconds(4.9);
    EXPECT_EQ(rewards, 0);
    // The total is now 5.1 s, just past the length of the ad. The ad stays open after the reward,
    // so the test closes it and checks that closing does not pay a second time.
    seconds(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(service().close());
    seconds(1.0);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Ads, TheOverlayCoversTheGameAndItsCloseButtonAppearsAfterThreeSeconds) {
    build();
    initialised();
    // A game button under the overlay: a press there must not reach it.
    dd::GameObject& race = world().createObject("Race");
    // Larger than the screen, so the press in the middle would hit this button if the overlay let
    // it through.
    race.addComponent<dd::RectTransform>().size = {2000, 2000};
    auto& raceButton = race.addComponent<dd::Button>();
    manager->ShowInterstitial();
    frames(2);
    ASSERT_TRUE(service().showing());
    dd::GameObject* close = world().find("AdClose");
    EXPECT_EQ(close, nullptr);  // inactive objects are not found
    // A plain close() is refused until the delay has passed; close(true), used in other tests,
    // does not wait.
    EXPECT_FALSE(service().close());
    dd::ui::PointerRouter router;
    // Positions are fractions of the 1280 by 720 screen, so this is its centre.
    router.handle(world(), {0, dd::PointerEvent::Phase::Down, {0.5f, 0.5f}}, {1280, 720});
    EXPECT_FALSE(raceButton.pressed());
    router.handle(world(), {0, dd::PointerEvent::Phase::Up, {0.5f, 0.5f}}, {1280, 720});
    seconds(3.1);
    close = world().find("AdClose");
    ASSERT_NE(close, nullptr);
    // The close button at the top right, pressed like a finger.
    router.handle(world(), {1, dd::PointerEvent::Phase::Down, {0.96f, 0.07f}}, {1280, 720});
    // The press lands at about pixel (1229, 50). It is the release that completes the click and
    // closes the ad.
    router.handle(world(), {1, dd::PointerEvent::Phase::Up, {0.96f, 0.07f}}, {1280, 720});
    EXPECT_FALSE(service().showing());
    // The service stops showing at once, but the overlay's objects need a frame to leave the
    // world.
    frames(1);
    EXPECT_EQ(world().find("AdOverlay"), nullptr);
}

TEST_F(Ads, GameTimeStandsStillWhileAFullScreenAdShowsAndRunsOnWhenItCloses) {
    build();
    initialised();
    manager->ShowInterstitial();
    frames(2);
    ASSERT_TRUE(service().showing());
    const dd::Clock& clock = engine().clock();
    // The clock is held by reference and moves on, so the values to compare with are copied here.
    const double time = clock.time, real = clock.realTime;
    const long long steps = clock.fixedSteps;
    seconds(20.0);  // the player watches the ad
    EXPECT_EQ(clock.time, time);
    // No physics steps may run during the ad, and none may be saved up: one second after the close
    // the game has moved on by about one second, not twenty-one.
    EXPECT_EQ(clock.fixedSteps, steps);
    EXPECT_NEAR(clock.realTime - real, 20.0, 0.05);
    EXPECT_EQ(clock.timeScale, 1.0);  // the hold is not the pause dialogs' time scale
    ASSERT_TRUE(service().close());
    seconds(1.0);
    EXPECT_NEAR(clock.time - time, 1.0, 0.05);
    EXPECT_GT(clock.fixedSteps, steps + 45);
}

TEST_F(Ads, AppOpenShowsOnResumeOnlyAfterThirtySecondsAndNotRightAfterAnotherAd) {
    build();
    initialised();
    frames(60);
    ASSERT_TRUE(appOpen->hasAd());
    // With 1.5 s of initialisation and the 60 frames this comes to 10.5 s, too early for an ad on
    // resume even though one is loaded.
    seconds(8.0);  // about 10 s after the unit started
    engine().setFocus(false);
    engine().setFocus(true);
    EXPECT_FALSE(service().showing());
    // Now 32 s have passed, and the same loss and return of focus brings the ad up.
    seconds(21.5);  // past 31 s
    engine().setFocus(false);
    engine().setFocus(true);
    EXPECT_TRUE(service().showing());
    service().close(true);
    // After another ad, the next resume shows nothing and clears the flag.
    seconds(35.0);
    // Set by hand to stand for another ad. The 35 s before it rule out the time limit, so only
    // this flag can hold the ad back, and it does so for a single resume.
    manager->AdShown = true;
    engine().setFocus(false);
    engine().setFocus(true);
    EXPECT_FALSE(service().showing());
    EXPECT_FALSE(manager->AdShown);
}

TEST_F(Ads, ShowAppOpenWithNothingLoadedStillMarksAnAdShown) {
    build(R"({"units": {"open-a": {"fill": false}}})");
    initialised();
    manager->ShowAppOpen();
    // The flag is set by the request and not by an ad appearing, so the next resume would be
    // skipped as well.
    EXPECT_TRUE(manager->AdShown);
    EXPECT_FALSE(service().showing());
}

// Screen elements near the top keep clear of a top banner while it shows: one under it moves
// down below it, one beside it stays, and both are back where authored once it is gone.
TEST_F(Ads, ElementsUnderATopBannerMoveClearOfItWhileItShows) {
    build();
    auto element = [&](const std::string& name, float x) -> dd::RectTransform& {
        dd::GameObject& o = world().createObject(name);
        auto& r = o.addComponent<dd::RectTransform>();
        // Anchored and pivoted at the top centre, so offset.y is the distance down from the top
        // edge.
        r.anchorMin = r.anchorMax = {0.5f, 0.0f};
        r.pivot = {0.5f, 0.0f};
        // At 700 wide, the element at 0 spans -350 to 350 and overlaps a centred banner 320 wide,
        // which spans -160 to 160. The one at -600 spans -950 to -250 and stays clear of it.
        r.size = {700, 200};
        r.offset = {x, 16};
        o.addComponent<dd::ads::AdSafeArea>();
        return r;
    };
    dd::RectTransform& under = element("Objective", 0);
    dd::RectTransform& beside = element("Side", -600);
    // The manager is not initialised here, so no preloaded banner joins this one.
    auto view = service().createBanner("banner-a", {320, 50}, AdAnchor::Top);
    view->load();
    seconds(1.0);
    ASSERT_TRUE(view->loaded());
    EXPECT_FLOAT_EQ(under.offset.y, 56.0f);  // 50 of banner and 6 of margin
    EXPECT_FLOAT_EQ(beside.offset.y, 16.0f);
    view->destroy();
    // The elements are put back when the next frame finds no banner, not by destroy() itself.
    frames(1);
    EXPECT_FLOAT_EQ(under.offset.y, 16.0f);
}

TEST_F(Ads, BannerShowsOnceAndAHideDuringTheLoadLeavesNothingOnScreen) {
    build(R"({"units": {"banner-a": {"latency": 1.0}}})");
    // Works without initialisation, unlike the rectangle banner's request.
    manager->ShowBanner(AdAnchor::Top, AdSize::smartBanner());
    auto view = banner->AdView;
    manager->ShowBanner(AdAnchor::Bottom, AdSize::mediumRectangle());
    EXPECT_EQ(banner->AdView, view);  // the second call only writes its log line
    EXPECT_EQ(banner->BannerPos, AdAnchor::Top);
    // The load takes 1.0 s and is still under way. Running on to 1.5 s goes past the moment it
    // would have finished, when a forgotten view would appear.
    banner->HideAd();
    seconds(1.5);
    EXPECT_TRUE(service().visibleBanners().empty());
    EXPECT_EQ(world().find("AdBanner"), nullptr);
    // Show after hide: a new view from the first id.
    manager->ShowBanner(AdAnchor::Top, AdSize::smartBanner());
    EXPECT_NE(banner->AdView, view);
    EXPECT_EQ(banner->AdCount, 0);
    seconds(1.5);
    EXPECT_EQ(service().visibleBanners().size(), 1u);
    EXPECT_NE(world().find("AdBanner"), nullptr);
}

TEST_F(Ads, ABannerThatFailsEveryIdGoesIdle) {
    build(R"({"units": {"banner-a": {"fill": false}, "banner-b": {"fill": false}}})");
    manager->ShowBanner(AdAnchor::Top, AdSize::smartBanner());
    seconds(1.5);
    EXPECT_FALSE(banner->AdLoading);
    // Back at the first id, so a later request tries the whole list again.
    EXPECT_EQ(banner->AdCount, 0);
    EXPECT_TRUE(service().visibleBanners().empty());
}

TEST_F(Ads, TheCountdownRunsInRealTimeAndDecliningShowsAnInterstitialInstead) {
    build();
    initialised();
    // Initialisation does not see to this unit in time for the test, so it is loaded by hand; the
    // countdown needs an ad to end in.
    rewardInter->LoadAd();
    seconds(1.0);
    int rewards = 0;
    engine().setTimeScale(0.0);  // the panels count while the game is paused
    manager->ShowRewardedInterStitialHandler([&] { ++rewards; });
    EXPECT_TRUE(rewardPanel->gameObject().activeSelf());
    EXPECT_EQ(rewardPanel->msg->text, "Ads Starting in 5 sec");
    // 123 frames are two whole seconds and a little more, so the count has gone from 5 to 3.
    seconds(2.05);
    EXPECT_EQ(rewardPanel->msg->text, "Ads Starting in 3 sec");
    rewardPanel->Nothanks();
    frames(2);
    EXPECT_FALSE(rewardPanel->gameObject().activeSelf());
    // The counter is put back when the panel closes, otherwise the reopened panel would go on from
    // 3.
    EXPECT_EQ(rewardPanel->i, 5);
    // Declining still leads to an ad, but to the plain interstitial, which pays no reward.
    EXPECT_TRUE(service().showing());  // the interstitial
    EXPECT_EQ(rewards, 0);
    service().close(true);
    // Reopened, it starts from 5 and ends in the rewarded interstitial.
    manager->ShowRewardedInterStitialHandler([&] { ++rewards; });
    EXPECT_EQ(rewardPanel->msg->text, "Ads Starting in 5 sec");
    seconds(5.1);
    EXPECT_FALSE(rewardPanel->gameObject().activeSelf());
    EXPECT_TRUE(service().showing());
    // Earns the reward at once instead of waiting out the ad. The callback runs on a later frame,
    // and it does so although the time scale is still 0.
    EXPECT_TRUE(service().finishRewarded());
    frames(2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Ads, TheRewardedHandlerWithNothingLoadedOnlyStartsALoad) {
    build(R"({"units": {"rewarded-a": {"latency": 2.0}}})");
    initialised();
    manager->ShowRewardedHandler([] {});
    EXPECT_TRUE(rewarded->AdLoading);
    // The panel stays closed while there is no loaded ad for it to lead to.
    EXPECT_FALSE(unlockPanel->gameObject().activeSelf());
    EXPECT_FALSE(service().showing());
}

TEST_F(Ads, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
    build();
    initialised();
    dd::GameObject& other = world().createObject("AdsManager2");
    other.addComponent<AdsManagerWrapper>();
    // The second manager needs a frame to find the first one and take its own object out of the
    // world.
    frames(1);
    EXPECT_EQ(AdsManagerWrapper::Instance(engine()), manager);
    EXPECT_EQ(world().find("AdsManager2"), nullptr);
    EXPECT_TRUE(manager->IsInterstitialAvailable());
}

TEST_F(Ads, PlacementsShareTheOneRectangleBanner) {
    build();
    initialised();
    dd::GameObject& dialog = world().createObject("Dialog");
    // Both objects are inactive while their placements are added, so nothing is requested until
    // they are switched on below, dialog first. That order decides whose banner position counts.
    dialog.setActive(false);
    // The placements are made by their registered names.
    dialog.addComponent(*dd::TypeRegistry::instance().find("ShowRectBanner"));
    dd::GameObject& other = world().createObject("Other");
    other.setActive(false);
    auto* onEvent = other.addComponent(*dd::TypeRegistry::instance().find("OnEventAd"));
    ASSERT_NE(onEvent, nullptr);
    dialog.setActive(true);
    other.setActive(true);
    frames(2);
    EXPECT_TRUE(service().showing());  // the interstitial came with it
    EXPECT_TRUE(rectBanner->AdLoading);
    EXPECT_EQ(rectBanner->BannerPos, AdAnchor::BottomRight);  // the first request won
    service().close(true);
    // Switching off the dialog takes the shared banner away, even though the other placement's
    // object is still active.
    dialog.setActive(false);
    EXPECT_FALSE(rectBanner->AdLoading);
    EXPECT_EQ(rectBanner->AdView, nullptr);
}

TEST_F(Ads, PlacementsWithoutAManagerSkipWithAnErrorLine) {
    dd::GameObject& dialog = world().createObject("Dialog");
    // build() was not called, so there is no manager, and this object is active from the start.
    // The placement must log the error and carry on.
    dialog.addComponent(*dd::TypeRegistry::instance().find("ShowRectBanner"));
    frames(1);
    const auto& lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "error: ShowRectBanner: no AdsManagerWrapper in the game; ad request skipped"),
              lines.end());
}

}  // namespace
