/*
 * Forwards requests to the ad manager, looking Instance up on every call because it is empty until
 * a manager wakes and is cleared when that manager is destroyed.
 */
#include "services/ads/ad_requests.h"

#include "services/ads/ads_manager_wrapper.h"

namespace ads {

bool managerExists() {
    return AdsManagerWrapper::Instance.get() != nullptr;
}

void showInterstitial() {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->ShowInterstitial();
}

void showTopBanner() {
    // The manager works this size out in its awake().
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->ShowBanner(dd::ads::AdAnchor::Top, m->adaptiveSize);
}

void initialize(bool consent) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->initialize(consent);
}

void showAppOpen() {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->ShowAppOpen();
}

}  // namespace ads
