/*
 * Polls the consent component on every update: the sign of its loadingSince decides whether the
 * frame is active, and the game time passed since then decides how full the bar's Image is.
 */
#include "services/splash_progress.h"

#include <algorithm>

#include "platform/frame/engine.h"
#include "platform/object/game_object.h"
#include "platform/object/type_registry.h"
#include "platform/ui/widgets.h"
#include "services/user_consent_manager.h"

namespace dd::services {

void SplashProgress::update() {
    const UserConsentManager* c = consent.get();
    dd::GameObject* f = frame.get();
    dd::GameObject* b = bar.get();
    if (!c || !f || !b)
        return;
    const bool loading = c->loadingSince >= 0.0;
    if (f->activeSelf() != loading)
        f->setActive(loading);
    if (!loading)
        return;
    // The two delays make 18 s, so 9 s in the bar is at 0.5; the clamp holds it at 1 if the scene
    // change comes late.
    const double total = UserConsentManager::kAppOpenDelay + UserConsentManager::kSceneDelay;
    if (auto* image = b->getComponent<dd::Image>())
        image->fillAmount = static_cast<float>(
            std::clamp((engine().clock().time - c->loadingSince) / total, 0.0, 1.0));
}

static const dd::Register<SplashProgress> registerSplashProgress("SplashProgress", [](auto& t) {
    t.field("consent", &SplashProgress::consent);
    t.field("frame", &SplashProgress::frame);
    t.field("bar", &SplashProgress::bar);
});

}  // namespace dd::services
