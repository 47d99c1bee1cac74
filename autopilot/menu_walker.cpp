#include "autopilot/menu_walker.h"

#include <vector>

#include "platform/frame/engine.h"

namespace dd::autopilot {

void MenuWalker::covered() {
    lastTap_ = engine_.clock().realTime;
}

void MenuWalker::walk(int level) {
    const std::string& scene = engine_.scenes().activeName();
    const double now = engine_.clock().realTime;
    if (scene != lastScene_) {
        lastScene_ = scene;
        pickedLevel_ = false;
        lastTap_ = now;  // let the screen settle for a second before the first tap
    }
    if (now - lastTap_ < 1.0)
        return;
    // A loading screen over the menu: wait for what it loads (its wait is game time, which
    // an ad over it holds), as a player does.
    for (const char* loading : {"Loading", "Loading1"})
        if (engine_.world().find(loading))
            return;
    std::vector<std::string> buttons;
    if (scene == "MainMenu")
        buttons = {"Career", "Play"};
    else if (scene == "LevelSelection")
        buttons = {"OK", "Select"};  // a locked level's message first; "Select" after the level
    else if (scene == "GameOver")
        buttons = {"CloseRate", "Next"};
    else
        buttons = {"Agree"};  // the consent screen at build index 0
    if (scene == "LevelSelection" && !pickedLevel_) {
        if (hands_.click(std::to_string(level))) {
            pickedLevel_ = true;
            lastTap_ = now;
            engine_.trace().event("autopilot",
                                  {{"what", "tap"}, {"button", std::to_string(level)}});
        }
        return;
    }
    for (const std::string& name : buttons) {
        if (hands_.click(name)) {
            lastTap_ = now;
            engine_.trace().event("autopilot", {{"what", "tap"}, {"button", name}});
            return;
        }
    }
}

}  // namespace dd::autopilot
