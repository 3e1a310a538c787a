/*
 * Passes readiness questions and show requests to the ads service and records when a rewarded
 * video has earned its reward. The service is looked up on each call, and without one the
 * questions answer false and the show requests do nothing. Results come back through the listener
 * that start registers.
 */
#include "game/services/network_ads.h"

#include "game/services/ad_manager.h"
#include "game/services/services_system.h"

namespace CoustomAdsScriptsByQZ {

namespace {
// The banner's placement as the ads service knows it (the facade's banner name is never read).
constexpr const char* kBannerPlacement = "Banner";
} // namespace

platform::ads::AdsService* networkAds::service() const {
    ServicesSystem* services = ServicesSystem::of(engine());
    return services ? services->ads() : nullptr;
}

void networkAds::start() {
    platform::ads::AdsService* ads = service();
    if (!ads) return;
    ads->addListener(this);
    // Remembered so that onDestroy leaves the list of the very service joined here, without
    // looking it up again.
    registeredWith_ = ads;
    // Comes after addListener, so that reports raised during initialisation already find this
    // listener.
    if (!AdManager::Instance()->isTestMode) ads->initialize(AdManager::Instance()->networkId, false);
}

void networkAds::onDestroy() {
    if (registeredWith_) registeredWith_->removeListener(this);
    registeredWith_ = nullptr;
}

bool networkAds::isNetworkRewardedVideoReady() {
    platform::ads::AdsService* ads = service();
    return ads && ads->isReady(AdManager::Instance()->networkRewardedPlacementName);
}

bool networkAds::isNetworkinterstitialLoaded() {
    platform::ads::AdsService* ads = service();
    return ads && ads->isReady();
}

bool networkAds::isNetworkBannerReady() {
    platform::ads::AdsService* ads = service();
    return ads && ads->isReady(kBannerPlacement);
}

void networkAds::ShowRewardedVideo() {
    // The readiness test is false without a service, so the second service() call is not null
    // here.
    if (isNetworkRewardedVideoReady()) service()->show(AdManager::Instance()->networkRewardedPlacementName);
}

void networkAds::ShowNetworkInterStitial() {
    platform::ads::AdsService* ads = service();
    if (ads && ads->isReady()) ads->show();
}

void networkAds::onAdsReady(const std::string&) {}
void networkAds::onAdsDidError(const std::string&) {}
void networkAds::onAdsDidStart(const std::string&) {}

void networkAds::onAdsDidFinish(const std::string& placementId, platform::ads::ShowResult result) {
    // Both conditions matter: a rewarded video that was not finished earns nothing, and neither
    // does another placement that was. The flag is only raised here, so a later unfinished video
    // does not take back a reward still owed.
    if (result == platform::ads::ShowResult::Finished && placementId == AdManager::Instance()->networkRewardedPlacementName)
        canGiveNetworkReward = true;
}

} // namespace CoustomAdsScriptsByQZ
