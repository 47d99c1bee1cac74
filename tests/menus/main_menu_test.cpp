// The main menu on the game's own scene: the mode choice behind its loading overlay, the back
// key, the exit question, the two links, the settings dialog and keyboard navigation.
#include <gtest/gtest.h>

#include "tests/support/menu_flow.h"

namespace dd {
namespace {

// Each test hands the game a script of timed clicks, keys and probes, one JSON object per line,
// starts it on the MainMenu scene and checks what the finished run recorded. Probes are numbered
// from 0 in script order, so adding or moving a probe line renumbers the probe(n) calls below it.
// Events such as url, quit, log and pref come from the same record, and scenes() gives the scenes
// in the order they were entered. The exit code is asserted first, with the game's output as the
// message, since the later checks read that record.
TEST(MainMenu, PlayShowsTheModeChoiceAfterTwoSecondsAndTheBackKeyOnlyHidesIt) {
    test::MenuFlow flow;
    const auto run = flow.run(R"({"t":0.2,"key":"Escape"}
{"t":0.3,"probe":["/Canvas/ExitDialog","/Canvas/Modes","/Canvas/ScreenNumber"]}
{"t":0.5,"click":"Play"}
{"t":0.6,"probe":["/Canvas/Loading1","/Canvas/Modes"]}
{"t":2.45,"probe":["/Canvas/Modes"]}
{"t":2.55,"probe":["/Canvas/Loading1","/Canvas/Modes"]}
{"t":3.0,"key":"Escape"}
{"t":3.1,"probe":["/Canvas/Modes","/Canvas/ExitDialog"]}
{"t":3.5,"click":"Play"}
{"t":6.0,"click":"CloseModes"}
{"t":6.1,"probe":["/Canvas/Modes"]}
{"t":6.5,"quit":true}
)",
                              "modes", "MainMenu");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // With the panel hidden the back key neither opens the exit dialog nor leaves.
    EXPECT_EQ(run.probe(0)["/Canvas/ExitDialog"]["active"], false);
    // Probe 0 follows the Escape at 0.2, when no panel was open.
    EXPECT_EQ(run.probe(0)["/Canvas/Modes"]["active"], false);
    EXPECT_EQ(run.probe(0)["/Canvas/ScreenNumber"]["text"], "2") << "build index 1, shown from 1";
    // The first quit is the script's own at 6.5, so neither Escape, at 0.2 or at 3.0, ended the
    // game.
    EXPECT_EQ(run.events("quit").front()["t"], 6.5);
    EXPECT_EQ(run.probe(1)["/Canvas/Loading1"]["active"], true);
    // Play is clicked at 0.5, so the two seconds end at 2.5. Probes 2 and 3, at 2.45 and 2.55, lie
    // 0.05 s either side of that moment; a change to the delay has to move both.
    EXPECT_EQ(run.probe(2)["/Canvas/Modes"]["active"], false);
    EXPECT_EQ(run.probe(3)["/Canvas/Loading1"]["active"], false);
    EXPECT_EQ(run.probe(3)["/Canvas/Modes"]["active"], true);
    // The Escape at 3.0 is spent on closing the mode panel, which is why the exit dialog must
    // still be hidden here.
    EXPECT_EQ(run.probe(4)["/Canvas/Modes"]["active"], false);
    EXPECT_EQ(run.probe(4)["/Canvas/ExitDialog"]["active"], false);
    // The second Play at 3.5 brings the panel back at 5.5, so CloseModes at 6.0 has an open panel
    // to close.
    EXPECT_EQ(run.probe(5)["/Canvas/Modes"]["active"], false);
    EXPECT_EQ(run.scenes(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(run.events("log", "text", "bannerrr").size(), 1u) << "one banner per visit";
}

TEST(MainMenu, ExitAsksFirstAndTheLinksOpenTheirAddresses) {
    test::MenuFlow flow;
    const auto run = flow.run(R"({"t":0.2,"click":"MoreApps"}
{"t":0.3,"click":"Privacy"}
{"t":0.4,"click":"Exit"}
{"t":0.5,"click":"No"}
{"t":0.6,"probe":["/Canvas/ExitDialog"]}
{"t":0.7,"click":"Exit"}
{"t":0.8,"click":"Yes"}
{"t":2.0,"probe":["/Canvas/ExitDialog"]}
)",
                              "exit", "MainMenu");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto urls = run.events("url");
    // Asserted rather than expected, because the next lines index both entries.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], "https://depotdrive.example.com/more-games");
    EXPECT_EQ(urls[1]["url"], "https://depotdrive.example.com/privacy");
    // Taken at 0.6, after Exit opened the question and No answered it.
    EXPECT_EQ(run.probe(0)["/Canvas/ExitDialog"]["active"], false);
    const auto quits = run.events("quit");
    // The script has no quit line of its own, so the single event comes from Yes at 0.8; No at 0.5
    // added none.
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_NEAR(quits[0]["t"].get<double>(), 0.8, 1e-6);
}

TEST(MainMenu, KeysMoveTheFocusAndWorkTheFocusedButton) {
    test::MenuFlow flow;
    // Play has the focus first; Down then Right reach "More games"; back up and Return is Play.
    const auto run = flow.run(R"({"t":0.1,"probe":["/Canvas:FocusNavigator.focused"]}
{"t":0.2,"key":"Down"}
{"t":0.3,"key":"Right"}
{"t":0.4,"probe":["/Canvas:FocusNavigator.focused"]}
{"t":0.5,"key":"Return"}
{"t":0.6,"key":"Up"}
{"t":0.7,"key":"Return"}
{"t":3.0,"probe":["/Canvas:FocusNavigator.focused","/Canvas/Modes"]}
{"t":3.1,"key":"Right"}
{"t":3.2,"key":"Return"}
)",
                              "keys", "MainMenu");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probe(0)["/Canvas:FocusNavigator.focused"], "/Canvas/Play");
    EXPECT_EQ(run.probe(1)["/Canvas:FocusNavigator.focused"], "/Canvas/Privacy");
    // Return is pressed three times, but only the press at 0.5 lands on a link. The one at 0.7
    // works Play and the one at 3.2 a button of the mode panel.
    ASSERT_EQ(run.events("url").size(), 1u);
    EXPECT_EQ(run.events("url")[0]["url"], "https://depotdrive.example.com/privacy");
    // The open mode panel holds the focus: its first button, then Right to free mode.
    EXPECT_EQ(run.probe(2)["/Canvas:FocusNavigator.focused"], "/Canvas/Modes/Panel/Career");
    // Return on Play at 0.7 shows the panel at 2.7, after the loading delay, so the probe at 3.0
    // finds it open and the Right at 3.1 moves within it.
    EXPECT_EQ(run.probe(2)["/Canvas/Modes"]["active"], true);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"MainMenu", "CarSelection"}));
}

TEST(MainMenu, SettingsAreStoredUnderTheirKeysAndShown) {
    test::MenuFlow flow;
    const auto run = flow.run(R"({"t":0.1,"click":"Settings"}
{"t":0.2,"probe":["/Canvas/SettingsDialog","/Canvas/SettingsDialog/Panel/VolumeText"]}
{"t":0.3,"click":"VolumeDown"}
{"t":0.4,"click":"VolumeDown"}
{"t":0.5,"click":"Steering"}
{"t":0.6,"click":"SensitivityUp"}
{"t":0.7,"click":"CameraView"}
{"t":0.8,"probe":["/Canvas/SettingsDialog/Panel/VolumeText","/Canvas/SettingsDialog/Panel/SteeringText","pref:MasterVolume","pref:SteeringMode","pref:TiltSensitivity","pref:StartCameraView"]}
{"t":0.9,"key":"Escape"}
{"t":1.0,"probe":["/Canvas/SettingsDialog"]}
)",
                              "settings", "MainMenu");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probe(0)["/Canvas/SettingsDialog"]["active"], true);
    // Nothing was stored before this run, so the dialog opens on the default volume.
    EXPECT_EQ(run.probe(0)["/Canvas/SettingsDialog/Panel/VolumeText"]["text"], "Volume: 100 %");
    // Probe 1 is taken at 0.8, before Escape closes the dialog at 0.9. The preferences must
    // therefore be written by each click and not on closing.
    const auto p = run.probe(1);
    EXPECT_EQ(p["/Canvas/SettingsDialog/Panel/VolumeText"]["text"], "Volume: 80 %");
    EXPECT_EQ(p["/Canvas/SettingsDialog/Panel/SteeringText"]["text"], "Steering: keys / pad");
    // Two clicks on VolumeDown take the default 100 to 80; the number is stored as a percentage,
    // not as a gain from 0 to 1.
    EXPECT_EQ(p["pref:MasterVolume"], 80);
    EXPECT_EQ(p["pref:SteeringMode"], "keys");
    // One click on SensitivityUp takes the default 100 to 125.
    EXPECT_EQ(p["pref:TiltSensitivity"], 125);
    EXPECT_EQ(p["pref:StartCameraView"], 2);
    EXPECT_EQ(run.probe(2)["/Canvas/SettingsDialog"]["active"], false) << "Escape is Done";
}

}  // namespace
}  // namespace dd
