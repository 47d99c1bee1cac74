#include "tools/town/hud.h"

#include <tuple>

namespace town {

namespace {

// A target is an object's path, a colon, and the component on that object that has the op.
const char* kManager = "/_Manager:UIManager";

// A UI element: where it sits in its parent (anchor and pivot fractions, y down; size and
// offset in reference pixels).
Json ui(const std::string& name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size,
        glm::vec2 offset = glm::vec2(0.0f)) {
    Json o;
    o["name"] = name;
    components(o).push_back({{"type", "RectTransform"},
                             {"anchorMin", {anchor.x, anchor.y}},
                             {"anchorMax", {anchor.x, anchor.y}},
                             {"pivot", {pivot.x, pivot.y}},
                             {"size", {size.x, size.y}},
                             {"offset", {offset.x, offset.y}}});
    return o;
}
// A UI element filling its parent.
Json fill(const std::string& name, glm::vec2 inset = glm::vec2(0.0f)) {
    Json o;
    o["name"] = name;
    components(o).push_back({{"type", "RectTransform"},
                             {"anchorMin", {0, 0}},
                             {"anchorMax", {1, 1}},
                             {"size", {-2 * inset.x, -2 * inset.y}}});
    return o;
}
Json& image(Json& o, const std::string& sprite, const std::string& color = "#ffffff") {
    Json c{{"type", "Image"}, {"sprite", sprite}};
    if (color != "#ffffff")
        c["color"] = color;
    components(o).push_back(std::move(c));
    return o;
}
Json& text(Json& o, const std::string& t, float size, const std::string& color = "#ffffff",
           const std::string& align = "center") {
    Json c{{"type", "Text"}, {"text", t}, {"fontSize", size}};
    if (color != "#ffffff")
        c["color"] = color;
    if (align != "center")
        c["alignment"] = align;
    components(o).push_back(std::move(c));
    return o;
}
// An operation of the HUD controller, or "Type.Op" of another component on "_Manager".
Json action(const std::string& op, bool self = false) {
    const auto dot = op.find('.');
    Json a{{"target", dot == std::string::npos ? kManager : "/_Manager:" + op.substr(0, dot)},
           {"op", dot == std::string::npos ? op : op.substr(dot + 1)}};
    if (self)
        a["arg"] = "self";
    return a;
}
Json& clickButton(Json& o, const std::string& op, const std::string& shortcut = "", bool self = false) {
    Json b{{"type", "Button"}};
    if (!shortcut.empty())
        b["shortcut"] = shortcut;
    b["onClick"] = Json::array({action(op, self)});
    components(o).push_back(std::move(b));
    return o;
}
Json& holdButton(Json& o, const std::string& press, const std::string& release, const std::string& shortcut) {
    components(o).push_back({{"type", "Button"},
                             {"shortcut", shortcut},
                             {"onPress", Json::array({action(press)})},
                             {"onRelease", Json::array({action(release)})}});
    return o;
}
// A picture over a button (its last image) that lets taps through to the button under it.
Json& tapsThrough(Json& o) {
    components(o).back()["raycastTarget"] = false;
    return o;
}
// The tutorial highlight: the first child of a control, off until the tutorial shows it; the
// tutorial asks for a tap on the control it lies over.
Json highlight() {
    Json h = fill("Highlight", {-10, -10});
    tapsThrough(image(h, "2D/GamePlay/Highlight", "#ffd000"));
    h["active"] = false;
    return h;
}
Json label(const std::string& name, const std::string& t, float size, const std::string& color = "#ffffff") {
    Json o = fill(name);
    return text(o, t, size, color);
}
Json banner(const std::string& name, const std::string& t, float y) {
    Json o = ui(name, {0.5f, 0}, {0.5f, 0}, {620, 64}, {0, y});
    image(o, "2D/GamePlay/Panel", "#c62828");
    add(o, label("Text", t, 28));
    o["active"] = false;
    return o;
}
Json dialogButton(const std::string& name, const std::string& caption, const std::string& op, glm::vec2 offset,
                  const std::string& color = "#2e7d32", const std::string& shortcut = "") {
    Json b = ui(name, {0.5f, 1}, {0.5f, 1}, {200, 60}, offset);
    image(b, "2D/GamePlay/Button", color);
    clickButton(b, op, shortcut);
    add(b, label("Caption", caption, 26));
    return b;
}

// Top left: the level clock and the lives, then the minimap.
void addClockAndLives(Json& canvas, const HudOptions& options) {
    Json panel = ui("TimerPanel", {0, 0}, {0, 0}, {210, 64}, {16, 16});
    image(panel, "2D/GamePlay/Panel", "#263238");
    Json timer = fill("Timer");
    text(timer, options.career ? "00:00" : "FREE DRIVE", options.career ? 40.0f : 30.0f);
    add(panel, std::move(timer));
    add(canvas, std::move(panel));
    Json lives = ui("Lives", {0, 0}, {0, 0}, {150, 44}, {16, 88});
    for (int i = 0; i < 3; ++i) {
        Json life = ui("Life" + std::to_string(i + 1), {0, 0.5f}, {0, 0.5f}, {42, 42}, {i * 48.0f, 0});
        image(life, "2D/GamePlay/Life");
        add(lives, std::move(life));
    }
    if (!options.career)
        lives["active"] = false;
    add(canvas, std::move(lives));
}

// The minimap's scale: the town, north up, inside a margin of the square panel.
struct MapFrame {
    float margin = 12.0f;
    float px = 220.0f;  // the panel's side, reference pixels
    float scale;        // map pixels per metre

    glm::vec2 point(glm::vec3 w) const { return glm::vec2(margin + w.x * scale, px - margin - w.z * scale); }
};

// A layer of the minimap: the panel's size, its corner at the panel's top left.
Json mapLayer(const std::string& name, const MapFrame& f) {
    Json o;
    o["name"] = name;
    components(o).push_back({{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                             {"pivot", {0, 0}}, {"size", {f.px, f.px}}});
    return o;
}

// The minimap controller: it moves the truck and the destination and colours the light dots
// after the heads of their junctions.
Json minimapController(const Plan& plan, const MapFrame& f, float extent) {
    Json dots = Json::array(), heads = Json::array();
    for (const auto& j : plan.junctions) {
        if (j.kind != JunctionKind::Signal)
            continue;
        for (int group = 0; group < 2; ++group) {
            dots.push_back("/Canvas/Minimap/Lights/Light" + j.name + "_" + std::to_string(group));
            // The south approach shows the north–south phase, the east one east–west.
            heads.push_back("/Signals/" + j.name + "/Approach" + (group == 0 ? "1" : "3") + "/Head");
        }
    }
    return {{"type", "Minimap"},
            {"worldMin", {0, 0}},
            {"worldMax", {extent, extent}},
            {"margin", f.margin},
            {"truck", "/Canvas/Minimap/Truck"},
            {"destination", "/Canvas/Minimap/Destination"},
            {"gamePlay", "/_Manager:GamePlay"},
            {"lightDots", dots},
            {"lightHeads", heads},
            {"route", "/Canvas/Minimap/Route"}};
}

Json minimapRoads(const Plan& plan, const MapFrame& f) {
    Json roads = mapLayer("Roads", f);
    for (const auto& [a, b] : plan.roads()) {
        const glm::vec2 pa = f.point(a->centre), pb = f.point(b->centre);
        const glm::vec2 c = (pa + pb) * 0.5f;
        const glm::vec2 size = glm::abs(pb - pa) + glm::vec2(4.0f);
        Json r = ui("Road_" + a->name + "_" + b->name, {0, 0}, {0.5f, 0.5f}, size, c);
        image(r, "", "#c8c8c0");
        add(roads, std::move(r));
    }
    return roads;
}

Json minimapLights(const Plan& plan, const MapFrame& f) {
    Json lights = mapLayer("Lights", f);
    for (const auto& j : plan.junctions) {
        if (j.kind != JunctionKind::Signal)
            continue;
        // One dot for each pair of facing arms, just off the crossing on its side.
        for (int group = 0; group < 2; ++group) {
            const glm::vec2 c = f.point(j.centre) + (group == 0 ? glm::vec2(0, -7) : glm::vec2(7, 0));
            Json dot = ui("Light" + j.name + "_" + std::to_string(group), {0, 0}, {0.5f, 0.5f}, {8, 8}, c);
            image(dot, "", "#808080");
            add(lights, std::move(dot));
        }
    }
    return lights;
}

// The minimap: the whole town, the truck, the destination and the lights.
void addMinimap(Json& canvas, const Plan& plan) {
    const float extent = (plan.columns - 1) * plan.spacing;
    MapFrame f;
    f.scale = (f.px - 2 * f.margin) / extent;
    const float px = f.px;
    Json map = ui("Minimap", {0, 0}, {0, 0}, {px, px}, {16, 144});
    image(map, "2D/GamePlay/Panel", "#1b2a1ee0");
    components(map).push_back(minimapController(plan, f, extent));
    add(map, minimapRoads(plan, f));
    // The current task's route, laid as dots by the minimap over the roads.
    add(map, mapLayer("Route", f));
    add(map, minimapLights(plan, f));
    Json dest = ui("Destination", {0, 0}, {0.5f, 0.5f}, {18, 18}, {px * 0.5f, px * 0.5f});
    image(dest, "", "#ffd000");
    dest["active"] = false;
    add(map, std::move(dest));
    Json truck = ui("Truck", {0, 0}, {0.5f, 0.5f}, {30, 30}, {px * 0.5f, px * 0.5f});
    image(truck, "2D/GamePlay/MapTruck");
    add(map, std::move(truck));
    add(canvas, std::move(map));
}

// Top right: pause and home, the camera switch and the names of the views.
void addViewControls(Json& canvas) {
    Json pause = ui("Pause", {1, 0}, {1, 0}, {72, 72}, {-16, 16});
    image(pause, "2D/GamePlay/Button", "#37474f");
    clickButton(pause, "OnPause", "Escape");
    add(pause, label("Caption", "II", 34));
    add(canvas, std::move(pause));
    Json home = ui("GPHome", {1, 0}, {1, 0}, {96, 72}, {-100, 16});
    image(home, "2D/GamePlay/Button", "#37474f");
    clickButton(home, "OnGPHome");
    add(home, label("Caption", "HOME", 24));
    add(canvas, std::move(home));
    Json camera = ui("Camera", {1, 0}, {1, 0}, {88, 88}, {-16, 100});
    add(camera, highlight());
    image(camera, "2D/GamePlay/Camera");
    clickButton(camera, "OnCamera", "C");
    add(canvas, std::move(camera));
    Json chase = ui("ChaseView", {1, 0}, {1, 0}, {170, 30}, {-112, 130});
    text(chase, "CHASE VIEW", 22, "#e0e0e0", "right");
    // The outside views share this label (the arrow hides it in the cab); each is named.
    components(chase).push_back({{"type", "ViewName"},
                                 {"names", {"CHASE VIEW", "CAB VIEW", "ROOF VIEW", "HIGH VIEW"}}});
    add(canvas, std::move(chase));
    Json cab = ui("CabView", {1, 0}, {1, 0}, {170, 30}, {-112, 130});
    text(cab, "CAB VIEW", 22, "#e0e0e0", "right");
    cab["active"] = false;
    add(canvas, std::move(cab));
}

// Signal signs under the camera switch: only one shows, while the truck waits in a
// signal zone. Each has its own shape and word, so colour is not needed to read it.
void addSignalSigns(Json& canvas) {
    Json signs = ui("Signs", {1, 0}, {1, 0}, {120, 120}, {-16, 200});
    Json red = fill("RedSign");
    image(red, "2D/Town/SignalStop", "#d32f2f");
    add(red, label("Word", "STOP", 30));
    red["active"] = false;
    add(signs, std::move(red));
    Json yellow = fill("YellowSign");
    image(yellow, "2D/Town/SignalWait", "#f9a825");
    add(yellow, label("Word", "WAIT", 26, "#202020"));
    yellow["active"] = false;
    add(signs, std::move(yellow));
    Json green = fill("GreenSign");
    image(green, "2D/Town/SignalGo", "#2e7d32");
    add(green, label("Word", "GO", 32));
    green["active"] = false;
    add(signs, std::move(green));
    add(canvas, std::move(signs));
}

// The dial with the needle, the speed and the gear.
Json tachometer() {
    Json dial = ui("Tachometer", {0.5f, 1}, {0.5f, 1}, {170, 170}, {0, -12});
    image(dial, "2D/GamePlay/Tachometer");
    // From the cab it moves to the left, under the minimap, off the truck's dashboard and
    // clear of the left mirror at the screen's edge.
    components(dial).push_back({{"type", "ViewLayout"},
                                {"views", {1}},
                                {"anchor", {0, 0}},
                                {"pivot", {0, 0}},
                                {"offset", {120, 376}},
                                {"size", {150, 150}}});
    Json needle = ui("Needle", {0.5f, 0.5f}, {0.1f, 0.5f}, {78, 12});
    needle["rotation"] = Json::array({0, 0, 175});
    image(needle, "2D/GamePlay/Needle");
    add(dial, std::move(needle));
    // The speed in the clear lower middle, the gear in the gap at the lower left: neither
    // touches a number of the scale nor the other.
    Json speed = ui("Speed", {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 22}, {8, 47});
    text(speed, "0 Km/Hr", 18);
    add(dial, std::move(speed));
    Json gear = ui("GearText", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30}, {-36, 20});
    text(gear, "N", 28);
    add(dial, std::move(gear));
    return dial;
}

// The blinkers over the dial, both dark until an indicator is on.
Json blinkers() {
    Json blink = ui("IndicatorLights", {0.5f, 1}, {0.5f, 1}, {250, 44}, {0, -186});
    Json left = ui("LeftBlink", {0, 0.5f}, {0, 0.5f}, {44, 44});
    image(left, "2D/GamePlay/LeftIndicator2");
    left["active"] = false;
    add(blink, std::move(left));
    Json right = ui("RightBlink", {1, 0.5f}, {1, 0.5f}, {44, 44});
    image(right, "2D/GamePlay/RightIndicator2");
    right["active"] = false;
    add(blink, std::move(right));
    return blink;
}

// An indicator switch beside the dial, with the lamp that shows it is on.
Json indicatorButton(bool isLeft) {
    Json ind = ui(isLeft ? "IndicatorL" : "IndicatorR", {0.5f, 1}, {0.5f, 1}, {84, 84},
                  {isLeft ? -135.0f : 135.0f, -30});
    if (isLeft)
        add(ind, highlight());
    image(ind, isLeft ? "2D/GamePlay/LeftIndicator1" : "2D/GamePlay/RightIndicator1");
    clickButton(ind, isLeft ? "OnLeftIndicatorClicked" : "OnRightIndicatorClicked", isLeft ? "Q" : "E");
    Json lamp = ui("Lamp", {0.5f, 0}, {0.5f, 1}, {16, 16}, {0, -2});
    image(lamp, "2D/GamePlay/Lamp", "#ffb300");
    lamp["active"] = false;
    add(ind, std::move(lamp));
    return ind;
}

// Bottom centre: the dial with the speed and the gear, the blinkers, the indicators.
void addDashboard(Json& canvas) {
    add(canvas, tachometer());
    add(canvas, blinkers());
    add(canvas, indicatorButton(true));
    add(canvas, indicatorButton(false));
}

// Bottom left: the clutch pedal and the gear buttons (1 3 5 R over 2 4 6).
void addGearControls(Json& canvas) {
    Json clutch = ui("Clutch", {0, 1}, {0, 1}, {106, 160}, {16, -16});
    add(clutch, highlight());
    image(clutch, "2D/GamePlay/Clutch1");
    clickButton(clutch, "OnClutchClicked", "Space");
    add(canvas, std::move(clutch));
    Json gears = ui("Gear", {0, 1}, {0, 1}, {234, 114}, {132, -16});
    add(gears, highlight());
    const char* captions[] = {"1", "2", "3", "4", "5", "6", "R"};
    for (int g = 1; g <= 7; ++g) {
        const int column = g == 7 ? 3 : (g - 1) / 2;
        const int row = g == 7 ? 0 : (g - 1) % 2;
        Json b = ui(std::to_string(g), {0, 0}, {0, 0}, {54, 54}, {column * 60.0f, row * 60.0f});
        image(b, "2D/GamePlay/GearButton");
        clickButton(b, "OnGearPressed", std::to_string(g), true);  // keys 1 … 6, 7 reverse
        Json sel = fill("Gear" + std::to_string(g));
        tapsThrough(image(sel, "2D/GamePlay/GearSelected", "#00000000"));
        add(b, std::move(sel));
        add(b, label("Caption", captions[g - 1], 28));
        add(gears, std::move(b));
    }
    // The controller's sequential shift: no picture, only the pad buttons work them.
    for (const auto& [name, op, key] : {std::tuple{"GearUp", "OnGearUp", "PadY"},
                                        std::tuple{"GearDown", "OnGearDown", "PadBack"}}) {
        Json step = ui(name, {0, 0}, {0, 0}, {0, 0});
        clickButton(step, op, key);
        add(gears, std::move(step));
    }
    add(canvas, std::move(gears));
}

// Bottom right: brake and accelerator pedals.
void addPedals(Json& canvas) {
    Json brake = ui("Brake", {1, 1}, {1, 1}, {140, 140}, {-140, -16});
    image(brake, "2D/GamePlay/Brake");
    holdButton(brake, "OnBrakePressed", "OnBrakeReleased", "Down");
    add(canvas, std::move(brake));
    Json race = ui("Race", {1, 1}, {1, 1}, {104, 208}, {-16, -16});
    add(race, highlight());
    image(race, "2D/GamePlay/Race");
    holdButton(race, "OnRacePressed", "OnRaceReleased", "Up");
    add(canvas, std::move(race));
}

// The mirror and reverse-camera strips of each truck (the gear buttons switch them).
void addMirrors(Json& canvas) {
    Json mirrors = ui("Mirrors", {0.5f, 0}, {0.5f, 0}, {380, 70}, {0, 16});
    components(mirrors).push_back({{"type", "AdSafeArea"}});  // under a top banner
    for (int k = 1; k <= 4; ++k) {
        Json m = fill("Mirror" + std::to_string(k));
        image(m, "2D/GamePlay/Panel", "#102030");
        add(m, label("Text", "REAR MIRROR: REVERSING", 22, "#b3e5fc"));
        m["active"] = false;
        add(mirrors, std::move(m));
        Json r = fill("Reverse" + std::to_string(k));
        image(r, "2D/GamePlay/Panel", "#102030");
        add(r, label("Text", "REVERSE CAMERA: REVERSING", 22, "#b3e5fc"));
        r["active"] = false;
        add(mirrors, std::move(r));
    }
    add(canvas, std::move(mirrors));
}

// Warnings, under the objective.
void addWarnings(Json& canvas, const HudOptions& options) {
    add(canvas, banner("CollideWithObject", options.career ? "COLLISION! YOU LOST A LIFE" : "COLLISION!", 250));
    add(canvas, banner("TurnWithouIndicator", "YOU TURNED WITHOUT INDICATOR!", 250));
    add(canvas, banner("IndicatorNotSwitchedOff", "SWITCH YOUR INDICATOR OFF!", 250));
    add(canvas, banner("TrafficSignalViolation", "YOU RAN A RED LIGHT!", 250));
}

// On the right, under the signal signs and over the sidewalk: the road ahead, the truck and
// the arrow over its roof stay in view while a hint is up.
Json hintDialog() {
    Json hint = ui("HintDialog", {1, 0}, {1, 0}, {440, 166}, {-16, 324});
    image(hint, "2D/GamePlay/Panel", "#263238f0");
    Json hintText = ui("HintText", {0.5f, 0}, {0.5f, 0}, {410, 76}, {0, 6});
    text(hintText, "", 26, "#ffd000");
    add(hint, std::move(hintText));
    // The keys and pad buttons of the tutorial's step (empty for other hints).
    Json keys = ui("Keys", {0, 1}, {0, 1}, {320, 66}, {14, -8});
    text(keys, "", 19, "#cfd8dc", "left");
    add(hint, std::move(keys));
    Json hintOk = ui("OK", {1, 1}, {1, 1}, {90, 46}, {-10, -10});
    image(hintOk, "2D/GamePlay/Button", "#2e7d32");
    clickButton(hintOk, "OnHintOK", "Return");
    add(hintOk, label("Caption", "OK", 24));
    add(hint, std::move(hintOk));
    hint["active"] = false;
    return hint;
}

// The objective, open when the level starts.
Json objectiveDialog() {
    Json objective = ui("ObjectiveDialog", {0.5f, 0}, {0.5f, 0}, {760, 230}, {0, 16});
    components(objective).push_back({{"type", "AdSafeArea"}});  // under a top banner
    Json panel = fill("Panel");
    image(panel, "2D/GamePlay/Panel", "#263238f0");
    Json objectiveText = ui("Label", {0.5f, 0}, {0.5f, 0}, {700, 130}, {0, 16});
    text(objectiveText, "DRIVE TRUCK BY FOLLOWING ALL TRAFFIC RULES.", 30);
    add(panel, std::move(objectiveText));
    add(panel, dialogButton("OK", "OK", "OnObjectiveOK", {0, -16}, "#2e7d32", "Return"));
    Json okKeys = ui("Keys", {0.5f, 1}, {0, 1}, {220, 60}, {116, -16});
    text(okKeys, "RETURN / PAD A", 20, "#cfd8dc", "left");
    add(panel, std::move(okKeys));
    add(objective, std::move(panel));
    return objective;
}

Json pauseDialog() {
    Json pauseDialog = ui("PauseDialog", {0.5f, 0.5f}, {0.5f, 0.5f}, {480, 460});
    image(pauseDialog, "2D/GamePlay/Panel", "#263238f4");
    Json title = ui("Title", {0.5f, 0}, {0.5f, 0}, {440, 60}, {0, 20});
    text(title, "PAUSED", 40);
    add(pauseDialog, std::move(title));
    add(pauseDialog, dialogButton("Resume", "RESUME", "OnResume", {0, -300}));
    add(pauseDialog, dialogButton("Restart", "RESTART", "OnRestart", {0, -215}, "#f57c00", "R"));
    Json settings = dialogButton("Settings", "SETTINGS", "OnResume", {0, -130}, "#546e7a");
    components(settings).back()["onClick"] =
        Json::array({{{"target", "/Canvas/SettingsDialog:SettingsDialog"}, {"op", "Open"}}});
    add(pauseDialog, std::move(settings));
    add(pauseDialog, dialogButton("Home", "HOME", "OnHome", {0, -45}, "#1565c0"));
    pauseDialog["active"] = false;
    return pauseDialog;
}

// The settings (volume, steering, the start view), opened from the pause dialog.
Json settingsDialog() {
    Json settingsDialog;
    settingsDialog["template"] = "prefabs/SettingsDialog";
    settingsDialog["name"] = "SettingsDialog";
    settingsDialog["active"] = false;
    return settingsDialog;
}

// The second chance after a red light.
Json secondChanceDialog() {
    Json chance = ui("RewardedVideoDialog", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 320});
    image(chance, "2D/GamePlay/Panel", "#263238f4");
    Json t = ui("Title", {0.5f, 0}, {0.5f, 0}, {560, 60}, {0, 20});
    text(t, "RED LIGHT!", 40, "#ff5252");
    add(chance, std::move(t));
    Json body = ui("Text", {0.5f, 0}, {0.5f, 0}, {540, 90}, {0, 90});
    text(body, "WATCH A SHORT VIDEO FOR A SECOND CHANCE?", 28);
    add(chance, std::move(body));
    // Watching goes through the rewarded ad; its reward resumes the level.
    add(chance, dialogButton("Watch", "WATCH", "RewardedVideoOffer.Watch", {-120, -24}));
    add(chance, dialogButton("Cross", "NO, THANKS", "OnCrossVide", {120, -24}, "#c62828"));
    chance["active"] = false;
    return chance;
}

}  // namespace

Json buildHud(const Plan& plan, const HudOptions& options) {
    Json canvas;
    canvas["name"] = "Canvas";
    addClockAndLives(canvas, options);
    addMinimap(canvas, plan);
    addViewControls(canvas);
    addSignalSigns(canvas);
    addDashboard(canvas);
    addGearControls(canvas);
    addPedals(canvas);
    addMirrors(canvas);
    addWarnings(canvas, options);
    add(canvas, hintDialog());
    add(canvas, objectiveDialog());
    add(canvas, pauseDialog());
    add(canvas, settingsDialog());
    add(canvas, secondChanceDialog());
    return canvas;
}

}  // namespace town
