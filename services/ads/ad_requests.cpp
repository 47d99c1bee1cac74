/*
 * Thin forwarders that fetch the manager afresh on each call, so no pointer to it is kept, and do
 * nothing when there is none.
 */
#include "services/ads/ad_requests.h"

#include "services/ads/ads_manager_wrapper.h"

namespace dd::services {

namespace ads {

bool managerExists(dd::Engine& engine) {
    return AdsManagerWrapper::Instance(engine) != nullptr;
}

void showInterstitial(dd::Engine& engine) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine))
        m->ShowInterstitial();
}

void showTopBanner(dd::Engine& engine) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine))
        m->ShowBanner(dd::ads::AdAnchor::Top, m->adaptiveSize);
}

// Returning does not mean ads are ready: the manager's gated requests stay ignored until its
// post-initialisation routine ends.
void initialize(dd::Engine& engine, bool consent) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine))
        m->initialize(consent);
}

void showAppOpen(dd::Engine& engine) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance(engine))
        m->ShowAppOpen();
}

}  // namespace ads

}  // namespace dd::services
