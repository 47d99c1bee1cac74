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
    const char* sprite;
    Color tint;
};

// Our own ads: the other trucks, free mode and the next level.
const HouseAd kHouseAds[] = {
    {"FREE MODE", "Take any truck round the town, no clock, no tasks.", "2D/GamePlay/Race",
     {0.95f, 0.62f, 0.13f, 1.0f}},
    {"THE DUMPER TRUCK", "Big tyres, a tipping body and a cab guard. Drive it now!",
     "2D/GamePlay/GearButton", {0.85f, 0.70f, 0.20f, 1.0f}},
    {"THE NEXT LEVEL", "New routes, more lights, a hand-over. Are you ready?",
     "2D/GamePlay/Camera", {0.25f, 0.62f, 0.90f, 1.0f}},
    {"THE CAR TRANSPORTER", "Two decks of cars through the town centre.", "2D/GamePlay/Brake",
     {0.40f, 0.75f, 0.35f, 1.0f}},
};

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

GameObject* childNamed(GameObject& root, const std::string& name) {
    for (Transform* c : root.transform().children())
        if (c->gameObject().name() == name)
            return &c->gameObject();
    return nullptr;
}

}  // namespace

void AdOverlay::Close() {
    AdService::of(engine()).close();
}

void AdOverlay::update() {
    const Input& in = engine().input();
    if (in.rawKeyDown(Key::Escape) || in.rawKeyDown(Key::Return))
        Close();
}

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
    GameObject& band = uiObject(world, "AdBand", c, {0, 0}, {1, 0}, {0.5f, 0}, {0, 96}, {0, 0});
    band.addComponent<Image>().color = house.tint;
    label(uiObject(world, "AdTitle", &band.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
          house.title, 48, Color::white());
    uiObject(world, "AdPicture", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150}, {0, 0})
        .addComponent<Image>()
        .sprite = house.sprite;
    label(uiObject(world, "AdLine", c, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 60}, {0, -56}), house.line,
          26, {0.92f, 0.92f, 0.92f, 1.0f});
    label(uiObject(world, "AdKind", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, -14}),
          std::string("Ad · ") + formatName(ad.format), 18, {0.7f, 0.7f, 0.7f, 1.0f});
    label(uiObject(world, "AdCountdown", r, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 48}, {0, 24}), "", 30,
          {1.0f, 0.85f, 0.2f, 1.0f});

    GameObject& close = uiObject(world, "AdClose", r, {1, 0}, {1, 0}, {1, 0}, {150, 64}, {-24, 24});
    close.addComponent<Image>().sprite = "2D/GamePlay/Button";
    auto& button = close.addComponent<Button>();
    button.onClick.push_back(UiAction{root.getComponent<AdOverlay>(), "Close", nullptr, "AdOverlay"});
    label(uiObject(world, "AdCloseLabel", &close.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
          "CLOSE", 26, Color::white());
    close.setActive(false);
    return root;
}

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
    const bool tall = size.height >= 200;
    label(uiObject(world, "AdBannerText", r, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {4, 0}),
          tall ? "DEPOT DRIVE\nFree mode: every truck, the whole town" : "DEPOT DRIVE  ·  Try free mode!",
          tall ? 26.0f : std::min(28.0f, size.height * 0.5f), Color::white());
    (void)unitId;
    return root;
}

static const Register<AdOverlay> registerAdOverlay("AdOverlay", [](auto& t) { t.op("Close", &AdOverlay::Close); });

}  // namespace dd::ads
