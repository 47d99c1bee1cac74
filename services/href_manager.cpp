/*
 * Connects a label's link clicks to the platform's URL opener. Enabling adds an action to the
 * LinkText on the same object, aimed at OnHrefClick, and disabling removes it. The subscribed_
 * flag keeps the two in step, so the action is added once per enable.
 */
#include "services/href_manager.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/ui_components.h"

namespace dd::services {

namespace {

// Matches on both target and operation, so removal leaves the label's other click actions in
// place.
bool isOurs(const dd::UiAction& a, const HrefManager* self) {
    return a.target.get() == self && a.op == "OnHrefClick";
}

}  // namespace

void HrefManager::onEnable() {
    auto* label = gameObject().getComponent<dd::LinkText>();
    // Without a label the flag stays false, and the next enable tries again.
    if (!label || subscribed_)
        return;
    dd::UiAction action;
    action.target = dd::AnyComponentRef(this);
    action.op = "OnHrefClick";
    action.targetPath = "HrefManager";
    label->onLinkClick.push_back(std::move(action));
    subscribed_ = true;
}

void HrefManager::onDisable() {
    if (!subscribed_)
        return;
    if (auto* label = gameObject().getComponent<dd::LinkText>())
        std::erase_if(label->onLinkClick,
                      [this](const dd::UiAction& a) { return isOurs(a, this); });
    subscribed_ = false;
}

void HrefManager::OnHrefClick(const std::string& hrefName) {
    dd::log::info("Click on the " + hrefName);
    // The first exact match wins, so later duplicates are never opened; an unknown name is only
    // logged.
    for (const HyperLinkDetails& link : hyperLinkDetails) {
        if (link.hyperlinkName == hrefName) {
            engine().openUrl(link.hyperlinkURL);
            return;
        }
    }
}

static const dd::Register<HrefManager> registerHrefManager("HrefManager", [](auto& t) {
    t.field("hyperLinkDetails", &HrefManager::hyperLinkDetails);
    t.op("OnHrefClick", &HrefManager::OnHrefClick);
});

}  // namespace dd::services
