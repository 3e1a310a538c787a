#pragma once
// AdManager: the one place screens show ads through and ask for a store
// review, on the ad object that survives scene loads. It carries the ads
// wrapper (networkAds), the settings downloader (FileDownloader) and the
// background music, and keeps a connectivity flag current by probing a web
// address once a second.
//
// Rewarded videos, everywhere: call ShowRewardedVideoAd(), watch canGiveReward()
// each frame or in a routine, and when it is true pay and call
// ReportRewardIsGiven() at once. The flag is global: an unpaid reward is paid by
// whichever screen polls first.
#include <string>

#include "engine/ref.h"
#include "engine/render/audio_source.h"
#include "engine/routine.h"
#include "game/core/singlton.h"
#include "game/services/file_downloader.h"
#include "game/services/network_ads.h"
#include "platform/review_service.h"

namespace CoustomAdsScriptsByQZ {

class AdManager final : public Singlton<AdManager> {
public:
    bool isTestMode = false;          ///< true: the ads service is never initialised, so no ad is ever ready
    bool canUseRewardedVideo = true;  ///< false: ShowRewardedVideoAd() does nothing
    std::string networkId;            ///< game id handed to the ads service
    std::string networkId_IOs;        ///< the id for the other mobile platform (not read here)
    std::string networkRewardedPlacementName = "rewardedVideo";
    std::string networkBannerPlacementName = "Banner"; ///< not read: banners are never shown
    engine::Ref<engine::AudioSource> BgSound;
    bool isInternetWorking = false;   ///< result of the last connectivity probe
    engine::Ref<FileDownloader> fd;
    engine::Ref<CoustomAdsScriptsByQZ::networkAds> networkAds;
    bool isDestoryBanner = false;
    bool isLoadAndShowBannerAdRunning = false;
    platform::review::ReviewService* _reviewManager = nullptr; ///< the review client, from the first request on

    void ShowInterstitialAd();
    void ShowRewardedVideoAd();
    bool canGiveReward();
    void ReportRewardIsGiven();
    bool isInterstitialReady();
    bool isRewardedVideoReady();
    bool isBannerAdReady();

    void ShowBannerAdTop();
    void ShowBannerAdBottom();
    void NetworkBannerAdImpressionLogged(bool isTop);
    void DestroyBanner();
    void LoadBannerAds() {}
    void ShowNetworkBannerAdTop() {}
    void ShowNetworkBannerAdBotom() {}
    void LoadInterstitialAd() {}
    void LoadRewardedVideoAd() {}

    void RequestForReview();
    void SetSoundVolume(float bgVolume);

    void onEnable() override;
    void start() override;

private:
    engine::Routine CheckInternet();
    engine::Routine LoadAndShowBannerAd(bool _isTop, bool isLocal);
    engine::Routine ReviewFlow();
};

} // namespace CoustomAdsScriptsByQZ
