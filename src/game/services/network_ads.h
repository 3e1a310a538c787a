#pragma once
// networkAds: the thin wrapper around the ads service on the persistent ad
// object. It registers as the service's listener when it starts (and leaves
// the list when destroyed), initialises the service unless the facade is in
// test mode, answers readiness, shows placements, and turns the finish report
// of a rewarded video watched to its end into the reward flag.
#include <string>

#include "engine/component.h"
#include "platform/ads_service.h"

namespace CoustomAdsScriptsByQZ {

class networkAds : public engine::Component, public platform::ads::AdsListener {
public:
    /// A rewarded video was watched to its end and its reward not yet paid.
    /// Set only by the finish report; cleared only by the paying screen.
    bool canGiveNetworkReward = false;

    bool isNetworkRewardedVideoReady();
    bool isNetworkinterstitialLoaded();
    bool isNetworkBannerReady();
    void ShowRewardedVideo();
    void ShowNetworkInterStitial();

    void start() override;
    void onDestroy() override;

    // The ads service's reports.
    void onAdsReady(const std::string& placementId) override;
    void onAdsDidError(const std::string& message) override;
    void onAdsDidStart(const std::string& placementId) override;
    void onAdsDidFinish(const std::string& placementId, platform::ads::ShowResult result) override;

private:
    platform::ads::AdsService* service() const;
    platform::ads::AdsService* registeredWith_ = nullptr;
};

} // namespace CoustomAdsScriptsByQZ
