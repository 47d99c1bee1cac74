// The splash and consent screen on the game's own first scene, through the headless runner:
// the panel only on the very first run, the stored answer afterwards, 15 s + 3 s to the menu
// in game time, and the terms text's links opened by their exact names.
#include <gtest/gtest.h>

#include "platform/base/preference_store.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_components.h"
#include "services/href_manager.h"
#include "tests/support/menu_flow.h"

using namespace dd::services;

namespace dd {
namespace {

double menuTime(const test::FlowRun& run) {
    const auto menus = run.events("scene", "name", "MainMenu");
    return menus.empty() ? -1.0 : menus.front()["t"].get<double>();
}

TEST(Consent, FirstRunWaitsForTheAnswerThenTheMenuComesEighteenSecondsLater) {
    test::MenuFlow flow;
    // Unanswered, the splash stays: no scene change however long the player waits.
    const auto waiting = flow.run("", "unanswered", "0", 30.0);
    ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
    EXPECT_EQ(waiting.scenes(), std::vector<std::string>{"Splash"});
    EXPECT_TRUE(waiting.events("pref", "key", "TermsShown").empty());

    const auto first = flow.run(R"({"t":0.5,"probe":["/Canvas/TermsPanel","/Canvas/Progress"]}
{"t":2.0,"click":"Disagree"}
{"t":2.1,"probe":["/Canvas/TermsPanel","/Canvas/Progress","pref:userConsent","pref:TermsShown"]}
{"t":11.0,"probe":["/Canvas/Progress/Bar:Image.fillAmount"]}
{"t":23.5,"quit":true}
)",
                                "answered");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.probe(0)["/Canvas/TermsPanel"]["active"], true);
    EXPECT_EQ(first.probe(0)["/Canvas/Progress"]["active"], false);
    EXPECT_EQ(first.probe(1)["/Canvas/TermsPanel"]["active"], false);
    EXPECT_EQ(first.probe(1)["/Canvas/Progress"]["active"], true);
    EXPECT_EQ(first.probe(1)["pref:userConsent"], 0);
    EXPECT_EQ(first.probe(1)["pref:TermsShown"], 1);
    EXPECT_NEAR(first.probe(2)["/Canvas/Progress/Bar:Image.fillAmount"].get<double>(), 0.5, 0.01);
    EXPECT_TRUE(first.logged("***** Setting User Consent For Tardune: False *****"));
    // 15 s + 3 s of game time after the answer; the app-open ad held it for its 2 s.
    EXPECT_NEAR(menuTime(first), 22.0, 0.05);

    // The next run reuses the stored answer: no panel, the menu 18 s of game time after the
    // start (20 s with the app-open ad's 2 s).
    const auto later = flow.run(R"({"t":0.5,"probe":["/Canvas/TermsPanel"]}
{"t":20.5,"quit":true}
)",
                                "answered");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(later.probe(0)["/Canvas/TermsPanel"]["active"], false);
    EXPECT_TRUE(later.logged("***** Setting User Consent For Tardune: False *****"));
    EXPECT_NEAR(menuTime(later), 20.0, 0.05);
}

TEST(Consent, AStoredYesSkipsThePanelAndInitialisesAtOnce) {
    test::MenuFlow flow;
    {
        PreferenceStore prefs(flow.prefsFile("yes"));
        prefs.setInt("userConsent", 1);
        prefs.setInt("TermsShown", 1);
    }
    const auto run = flow.run(
        R"({"t":0.1,"probe":["/Canvas/TermsPanel","/_Consent:UserConsentManager.userConsent"]}
{"t":20.5,"quit":true}
)",
        "yes");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probe(0)["/Canvas/TermsPanel"]["active"], false);
    EXPECT_EQ(run.probe(0)["/_Consent:UserConsentManager.userConsent"], true);
    EXPECT_TRUE(run.logged("***** Setting User Consent For Tardune: True *****"));
    EXPECT_NEAR(menuTime(run), 20.0, 0.05);  // with the app-open ad's 2 s
}

TEST(Consent, TermsLinksOpenByTheirExactNames) {
    test::MenuFlow flow;
    const auto run = flow.run(R"({"t":0.2,"call":"LinkText.ClickLink","arg":"privacy"}
{"t":0.3,"call":"LinkText.ClickLink","arg":"Privacy"}
{"t":0.4,"call":"LinkText.ClickLink","arg":"terms"}
{"t":0.45,"key":"Up"}
{"t":0.5,"key":"Return"}
{"t":0.6,"quit":true}
)",
                              "links");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.logged("Click on the privacy"));
    EXPECT_TRUE(run.logged("Click on the Privacy"));
    const auto urls = run.events("url");
    ASSERT_EQ(urls.size(), 3u) << "\"Privacy\" matches no link name";
    EXPECT_EQ(urls[0]["url"], "https://depotdrive.example.com/privacy");
    EXPECT_EQ(urls[1]["url"], "https://depotdrive.example.com/terms");
    // From "I agree" (the first focus), Up reaches the privacy link's button.
    EXPECT_EQ(urls[2]["url"], "https://depotdrive.example.com/privacy");
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

TEST(HrefManager, OnlyTheFirstOfTwoLinksWithTheSameNameOpens) {
    test::EngineFixture fx;
    fx.writeScene("Splash", R"({ "objects": [ { "name": "Terms", "components": [
        { "type": "RectTransform" },
        { "type": "LinkText", "text": "<link=\"a\">first</link>" },
        { "type": "HrefManager", "hyperLinkDetails": [
            { "hyperlinkName": "a", "hyperlinkURL": "https://one.example.com/" },
            { "hyperlinkName": "a", "hyperlinkURL": "https://two.example.com/" } ] } ] } ] })");
    ASSERT_TRUE(fx.engine().scenes().loadNow("Splash"));
    std::vector<std::string> opened;
    fx.engine().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    fx.frames(1);
    auto* label = fx.world().find("Terms")->getComponent<LinkText>();
    label->ClickLink("a");
    EXPECT_EQ(opened, std::vector<std::string>{"https://one.example.com/"});
    // Disabled, the manager no longer hears the label.
    fx.world().find("Terms")->getComponent<HrefManager>()->setEnabled(false);
    label->ClickLink("a");
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace dd
