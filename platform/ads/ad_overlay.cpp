/*
 * Builds ads out of ordinary UI objects and keeps the texts of a shown full-screen ad current.
 * buildOverlay() makes the backdrop, the card, an empty countdown and a hidden close button;
 * updateOverlay() then finds the last two by name, fills in the countdown and reveals the button.
 * The button, Escape and Return lead to AdOverlay::Close(), which asks the ad service to close, so
 * the service decides whether the ad may go. buildBanner() makes a static picture that needs no
 * updates.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_service.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/object/type_registry.h"
#include "platform/object/world.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/widgets.h"

namespace dd::ads {
namespace {

struct HouseAd {
    const char* title;
    const char* line;
    Color tint;  ///< the band and the pictured truck's body
};

// Our own ads: the other trucks, free mode and the next level.
const HouseAd kHouseAds[] = {
    {"FREE MODE", "Take any truck round the town: no clock, no tasks.", {0.95f, 0.55f, 0.13f, 1.0f}},
    {"THE DUMPER TRUCK", "Big tyres, a tipping body and a cab guard. Drive it now!",
     {0.85f, 0.68f, 0.16f, 1.0f}},
    {"THE NEXT LEVEL", "New routes, more lights, a hand-over. Are you ready?",
     {0.25f, 0.58f, 0.90f, 1.0f}},
    {"THE CAR TRANSPORTER", "Two decks of cars through the town centre.", {0.38f, 0.72f, 0.33f, 1.0f}},
};

// A null `parent` leaves the object a root. Where the two anchors differ, `size` is added to the
// stretch between them: {0, 0} covers the parent, and the band's {-36, 96} is 36 narrower than the
// card and 96 high. With equal anchors it is the plain size.
GameObject& uiObject(World& world, const std::string& name, Transform* parent, glm::vec2 anchorMin,
                     glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size, glm::vec2 offset) {
    GameObject& o = world.createObject(name);
    if (parent)
        o.transform().setParent(parent, false);
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.size = size;
    rect.offset = offset;
    return o;
}

Text& label(GameObject& o, const std::string& text, float fontSize, Color color) {
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

// Anchor and pivot are both the bottom left corner, since y runs down, so a negative y offset
// lifts the box. The cargo at {20, -48}, 78 high, spans 48 to 126 above the picture's bottom edge.
void box(World& world, Transform* parent, const char* name, glm::vec2 size, glm::vec2 offset,
         Color color) {
    uiObject(world, name, parent, {0, 1}, {0, 1}, {0, 1}, size, offset).addComponent<Image>().color = color;
}

// A side view of a truck in flat shapes, 300 x 130: cargo body, cab with its window, bumper and
// three wheels on a strip of road.
void truckPicture(World& world, GameObject& frame, Color body) {
    Transform* f = &frame.transform();
    const Color dark{0.12f, 0.12f, 0.13f, 1.0f}, glass{0.55f, 0.75f, 0.90f, 1.0f};
    box(world, f, "Road", {300, 10}, {0, 0}, {0.45f, 0.46f, 0.48f, 1.0f});
    box(world, f, "Chassis", {250, 14}, {20, -34}, dark);
    box(world, f, "Cargo", {170, 78}, {20, -48}, body);
    box(world, f, "Cab", {66, 70}, {200, -48}, body);
    box(world, f, "Window", {34, 26}, {222, -86}, glass);
    box(world, f, "Stripe", {170, 8}, {20, -70}, {1.0f, 1.0f, 1.0f, 0.8f});
    box(world, f, "Bumper", {12, 14}, {264, -40}, {0.75f, 0.75f, 0.78f, 1.0f});
    for (float x : {40.0f, 110.0f, 212.0f}) {
        box(world, f, "Wheel", {38, 38}, {x, -6}, {0.05f, 0.05f, 0.05f, 1.0f});
        // Centres the hub on its wheel: the wheel's middle is at x + 19 and 6 + 19 = 25 up, the
        // hub's at x + 12 + 7 and 18 + 7 = 25 up.
        box(world, f, "Hub", {14, 14}, {x + 12, -18}, {0.7f, 0.7f, 0.72f, 1.0f});
    }
}

// Looks at direct children only and returns the first match, or null. What updateOverlay() needs
// must therefore hang from the overlay's root, not from the card.
GameObject* childNamed(GameObject& root, const std::string& name) {
    for (Transform* c : root.transform().children())
        if (c->gameObject().name() == name)
            return &c->gameObject();
    return nullptr;
}

}  // namespace

// Not forced, so the service refuses until the ad has been up for the close delay. That is what
// keeps the keys from working before the button shows.
void AdOverlay::Close() {
    AdService::of(engine()).close();
}

void AdOverlay::update() {
    const Input& in = engine().input();
    if (in.rawKeyDown(Key::Escape) || in.rawKeyDown(Key::Return))
        Close();
}

// The result isn't ready to be seen until updateOverlay() has run, as the countdown is still
// empty. The modulo keeps `houseAd` inside the table: 5 picks entry 1, THE DUMPER TRUCK.
GameObject& buildOverlay(World& world, const FullScreenAd& ad, int houseAd) {
    const HouseAd& house = kHouseAds[static_cast<std::size_t>(houseAd) % std::size(kHouseAds)];
    GameObject& root = uiObject(world, "AdOverlay", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    root.markSurvivesLoad();
    root.addComponent<Image>().color = {0.02f, 0.03f, 0.05f, 0.92f};
    root.addComponent<AdOverlay>();
    Transform* r = &root.transform();

    GameObject& card = uiObject(world, "AdCard", r, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {760, 440}, {0, 0});
    auto& cardImage = card.addComponent<Image>();
    cardImage.sprite = "2D/GamePlay/Panel";
    Transform* c = &card.transform();
    // Inset from the card's rounded corners.
    GameObject& band = uiObject(world, "AdBand", c, {0, 0}, {1, 0}, {0.5f, 0}, {-36, 96}, {0, 18});
    band.addComponent<Image>().color = house.tint;
    label(uiObject(world, "AdTitle", &band.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
          house.title, 48, Color::white());
    truckPicture(world, uiObject(world, "AdPicture", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {300, 130}, {0, 10}),
                 house.tint);
    label(uiObject(world, "AdLine", c, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 60}, {0, -56}), house.line,
          26, {0.92f, 0.92f, 0.92f, 1.0f});
    label(uiObject(world, "AdKind", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, -14}),
          std::string("Ad · ") + formatName(ad.format), 18, {0.7f, 0.7f, 0.7f, 1.0f});
    label(uiObject(world, "AdCountdown", r, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 48}, {0, 64}), "", 30,
          {1.0f, 0.85f, 0.2f, 1.0f});

    GameObject& close = uiObject(world, "AdClose", r, {1, 0}, {1, 0}, {1, 0}, {150, 64}, {-24, 24});
    close.addComponent<Image>().sprite = "2D/GamePlay/Button";
    auto& button = close.addComponent<Button>();
    // The action names its method as text, so renaming Close means changing this string and the
    // registration at the end of the file together.
    button.onClick.push_back(UiAction{root.getComponent<AdOverlay>(), "Close", nullptr, "AdOverlay"});
    label(uiObject(world, "AdCloseLabel", &close.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
          "CLOSE", 26, Color::white());
    close.setActive(false);
    return root;
}

// Seconds are rounded up, so the count reaches 0 only when the wait is over: with a close delay of
// 3, 1.2 s in leaves 1.8 and shows 2. For ads without a reward the text thus empties at the moment
// the button appears.
void updateOverlay(GameObject& overlay, const FullScreenAd& ad, double shownFor, double closeDelay,
                   double rewardedLength, bool rewardEarned) {
    const bool rewarded =
        ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
    if (GameObject* close = childNamed(overlay, "AdClose"))
        if (!close->activeSelf() && shownFor >= closeDelay)
            close->setActive(true);
    GameObject* countdown = childNamed(overlay, "AdCountdown");
    Text* text = countdown ? countdown->getComponent<Text>() : nullptr;
    if (!text)
        return;
    if (!rewarded) {
        const int left = static_cast<int>(std::ceil(std::max(0.0, closeDelay - shownFor)));
        text->text = left > 0 ? "You can close this ad in " + std::to_string(left) + " s" : "";
    } else if (rewardEarned) {
        text->text = "Reward earned!";
    } else {
        const int left = static_cast<int>(std::ceil(std::max(0.0, rewardedLength - shownFor)));
        text->text = "Reward in " + std::to_string(left) + " s";
    }
}

// One point serves as both anchors and the pivot, so the banner's own corner or edge sits on the
// matching one of the screen and the banner extends inward: BottomRight {1, 1} puts its bottom
// right corner in the screen's.
GameObject& buildBanner(World& world, const std::string& unitId, AdSize size, AdAnchor anchor) {
    glm::vec2 a{0.5f, 0.0f};
    switch (anchor) {
    case AdAnchor::Top: a = {0.5f, 0.0f}; break;
    case AdAnchor::Bottom: a = {0.5f, 1.0f}; break;
    case AdAnchor::TopLeft: a = {0.0f, 0.0f}; break;
    case AdAnchor::TopRight: a = {1.0f, 0.0f}; break;
    case AdAnchor::BottomLeft: a = {0.0f, 1.0f}; break;
    case AdAnchor::BottomRight: a = {1.0f, 1.0f}; break;
    case AdAnchor::Center: a = {0.5f, 0.5f}; break;
    }
    // The UI's y runs down: anchor (x, 0) is the top edge.
    GameObject& root = uiObject(world, "AdBanner", nullptr, a, a, a,
                                {static_cast<float>(size.width), static_cast<float>(size.height)}, {0, 0});
    root.markSurvivesLoad();
    root.addComponent<Image>().color = {0.10f, 0.12f, 0.16f, 0.95f};
    Transform* r = &root.transform();
    uiObject(world, "AdBannerStripe", r, {0, 0}, {0, 1}, {0, 0.5f}, {8, 0}, {0, 0})
        .addComponent<Image>()
        .color = {0.95f, 0.62f, 0.13f, 1.0f};
    // A 300 x 250 banner has room for three lines at 26. Lower ones get one line scaled to their
    // height: 50 gives 20, while 90 would give 36 and is held to 28.
    const bool tall = size.height >= 200;
    label(uiObject(world, "AdBannerText", r, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {4, 0}),
          tall ? "DEPOT DRIVE\nFree mode: every truck,\nthe whole town" : "DEPOT DRIVE · Free mode",
          tall ? 26.0f : std::min(28.0f, size.height * 0.4f), Color::white());
    (void)unitId;
    return root;
}

static const Register<AdOverlay> registerAdOverlay("AdOverlay", [](auto& t) { t.op("Close", &AdOverlay::Close); });

}  // namespace dd::ads
