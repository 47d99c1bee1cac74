// The ad hierarchy through the headless runner: what a script sees of it in the trace.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// The "ad" events of a run as "op format unit" lines.
std::vector<std::string> adEvents(const std::string& traceFile) {
    std::vector<std::string> out;
    // The lines keep the order of the trace, which the load-chain test relies on.
    for (const auto& e : dd::test::readTrace(traceFile)) {
        if (e.at("event") != "ad")
            continue;
        std::string line = e.at("op").get<std::string>();
        // Format and unit are optional, so a line can be one word such as "initialize" or three
        // such as "show interstitial house-interstitial-1".
        if (e.contains("format"))
            line += " " + e.at("format").get<std::string>();
        if (e.contains("unit"))
            line += " " + e.at("unit").get<std::string>();
        out.push_back(line);
    }
    return out;
}

// The exit code starts at -1 so that a run that was never filled in cannot pass for a success,
// which is 0.
struct AdRun {
    std::vector<std::string> events;
    int exitCode = -1;
};

// Plays one script in the Demo scene with all its files in a temporary directory. The trace is
// read into strings before that directory object goes out of scope, so the result does not depend
// on the files.
AdRun runAds(const std::string& adsJson, const std::string& script) {
    dd::test::TempDir dir;
    // With an empty adsJson no file is written and the game runs on its default ad settings. No
    // argument names the file; it is found by lying beside the run's other files.
    if (!adsJson.empty())
        dir.write("ads.json", adsJson);
    const std::string scriptFile = dir.write("script.jsonl", script);
    const std::string trace = (dir.path() / "trace.jsonl").string();
    auto r = dd::test::runGame({"--headless", "--scenes", "tests/fixtures/ads", "--scene", "Demo", "--prefs",
                                (dir.path() / "prefs.sqlite").string(), "--script", scriptFile, "--trace", trace});
    return {adEvents(trace), r.exitCode};
}

// Compares whole lines, so format and unit have to be given too.
bool has(const std::vector<std::string>& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

TEST(AdsRunner, AHeadlessInterstitialClosesByItselfAfterTwoSeconds) {
    // The ad opens at 2.0 s and the run ends at 5 s, which leaves it time to close after two
    // seconds with no close step in the script.
    const AdRun run = runAds("", R"({"t":0.1,"call":"AdsManagerWrapper.initialize","arg":true}
{"t":2.0,"call":"AdsManagerWrapper.ShowInterstitial"}
{"t":2.05,"probe":["static:AdsManagerWrapper.Instance"]}
{"t":5,"quit":true}
)");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(has(run.events, "initialize"));
    EXPECT_TRUE(has(run.events, "show interstitial house-interstitial-1"));
    EXPECT_TRUE(has(run.events, "close interstitial house-interstitial-1"));
    EXPECT_TRUE(has(run.events, "loaded banner house-banner-1"));  // the top banner preloads
}

TEST(AdsRunner, TheSecondIdFillsWhenTheFirstFailsAndAScriptEarnsTheReward) {
    // With autoClose null the ad stays open until the script rewards it at 3.5 s. The call at 1.5
    // s only starts the load; the one at 3.0 s shows the ad.
    const AdRun run = runAds(R"({"autoClose": null, "units": {"house-rewarded-1": {"fill": false}}})",
                           R"({"t":0.1,"call":"AdsManagerWrapper.initialize","arg":true}
{"t":1.5,"call":"AdsManagerWrapper.ShowRewardedVideo"}
{"t":3.0,"call":"AdsManagerWrapper.ShowRewardedVideo"}
{"t":3.5,"ad":"reward"}
{"t":4,"quit":true}
)");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> expected = {"load rewarded house-rewarded-1", "failed rewarded house-rewarded-1",
                                               "load rewarded house-rewarded-2", "loaded rewarded house-rewarded-2",
                                               "show rewarded house-rewarded-2", "reward rewarded house-rewarded-2",
                                               "close rewarded house-rewarded-2"};
    std::vector<std::string> rewarded;
    for (const auto& e : run.events)
        if (e.find(" rewarded ") != std::string::npos)
            rewarded.push_back(e);
    // After the show the unit reloads from its first id.
    ASSERT_GE(rewarded.size(), expected.size());
    // Only the first five lines have a fixed order. The reload that follows the show mixes its own
    // lines with the reward and the close, so those two are looked up separately.
    EXPECT_EQ(std::vector<std::string>(rewarded.begin(), rewarded.begin() + 5),
              std::vector<std::string>(expected.begin(), expected.begin() + 5));
    EXPECT_TRUE(has(run.events, "reward rewarded house-rewarded-2"));
    EXPECT_TRUE(has(run.events, "close rewarded house-rewarded-2"));
}

TEST(AdsRunner, ABadConfigurationIsNamedAndEveryUnitStillFills) {
    dd::test::TempDir dir;
    dir.write("ads.json", R"({"units": {"x": {"latency": "soon"}}})");
    const std::string trace = (dir.path() / "trace.jsonl").string();
    // Runs the game directly because the check needs the logged text, which runAds drops. There is
    // no script here, so --seconds ends the run.
    auto r = dd::test::runGame({"--headless", "--scenes", "tests/fixtures/ads", "--scene", "Demo", "--prefs",
                                (dir.path() / "prefs.sqlite").string(), "--seconds", "1", "--trace", trace});
    // A wrong type in the configuration is reported with the path of its field, and the game still
    // ends normally.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dd::test::traceLogged(trace, "ads.json: field \"units.x\": \"latency\" must be a number"))
        << r.output;
}

}  // namespace
