/*
 * Passes ad requests on to the networkAds component and runs routines for the connectivity probe,
 * the banner wait and the store review. The ad calls test networkAds first, so without it nothing
 * is shown and the readiness checks answer false. A reward travels through canGiveNetworkReward,
 * which canGiveReward() reads and ReportRewardIsGiven() lowers. Banner calls share two flags:
 * isDestoryBanner ends a wait, and isLoadAndShowBannerAdRunning keeps a second wait from starting
 * beside the first.
 */
#include "game/services/ad_manager.h"

#include <exception>

#include "engine/engine.h"
#include "game/services/services_system.h"
#include "platform/log.h"
#include "platform/transfer_limits.h"

namespace CoustomAdsScriptsByQZ {

void AdManager::onEnable() {
    fd = getComponent<FileDownloader>();
    networkAds = getComponent<CoustomAdsScriptsByQZ::networkAds>();
}

void AdManager::start() { startRoutine(CheckInternet()); }

// With no interstitial loaded the call ends silently. A std::exception from the ads wrapper is
// logged and dropped, so the calling screen carries on.
void AdManager::ShowInterstitialAd() {
    try {
        if (networkAds && networkAds->isNetworkinterstitialLoaded()) networkAds->ShowNetworkInterStitial();
    } catch (const std::exception& e) {
        platform::log::debug("ShowInterstial _", e.what());
    }
}

void AdManager::ShowRewardedVideoAd() {
    if (!canUseRewardedVideo) return;
    if (networkAds && networkAds->isNetworkRewardedVideoReady()) {
        networkAds->ShowRewardedVideo();
    } else {
        ShowInterstitialAd(); // a fallback that pays nothing
    }
}

bool AdManager::canGiveReward() { return networkAds && networkAds->canGiveNetworkReward; }

// While the flag stays up, canGiveReward() keeps answering true, and a screen polling every frame
// would pay again each time.
void AdManager::ReportRewardIsGiven() {
    if (networkAds) networkAds->canGiveNetworkReward = false;
}

bool AdManager::isInterstitialReady() { return networkAds && networkAds->isNetworkinterstitialLoaded(); }
bool AdManager::isRewardedVideoReady() { return networkAds && networkAds->isNetworkRewardedVideoReady(); }
bool AdManager::isBannerAdReady() { return networkAds && networkAds->isNetworkBannerReady(); }

void AdManager::ShowBannerAdTop() {
    isDestoryBanner = false;
    startRoutine(LoadAndShowBannerAd(true, false));
}

void AdManager::ShowBannerAdBottom() {
    isDestoryBanner = false;
    startRoutine(LoadAndShowBannerAd(false, false));
}

// Starts the wait again in its delayed form (isLocal true, 5 s), unless DestroyBanner() was called
// since the last show request.
void AdManager::NetworkBannerAdImpressionLogged(bool) {
    if (!isDestoryBanner) startRoutine(LoadAndShowBannerAd(true, true));
}

// Only raises a flag; a waiting LoadAndShowBannerAd() notices it at its next half-second check and
// ends.
void AdManager::DestroyBanner() { isDestoryBanner = true; }

void AdManager::RequestForReview() {
    try {
        startRoutine(ReviewFlow());
    } catch (...) {
    }
}

void AdManager::SetSoundVolume(float bgVolume) {
    if (BgSound) BgSound->setVolume(bgVolume);
}

// The services are looked up anew each round, so the flag recovers if they appear later. A round
// lasts as long as the probe takes plus one second.
engine::Routine AdManager::CheckInternet() {
    while (true) {
        ServicesSystem* services = ServicesSystem::of(engine());
        if (services && services->http()) {
            auto probe = services->http()->get(services->endpoints().connectivity, platform::net::TransferLimits::probe());
            // The raw pointer stays valid because probe lives in the routine's frame and outlasts
            // the wait.
            co_await engine::until([p = probe.get()] { return p->isDone(); });
            isInternetWorking = probe->error().empty();
        } else {
            isInternetWorking = false;
        }
        co_await engine::seconds(1);
    }
}

engine::Routine AdManager::LoadAndShowBannerAd(bool, bool isLocal) {
    // A request made while another is waiting gives up after one frame and leaves the flag to the
    // routine that raised it.
    if (isLoadAndShowBannerAdRunning) {
        co_await engine::nextFrame();
        co_return;
    }
    // The flag is cleared however the routine ends: a routine stopped with its
    // object must not block every later banner request.
    struct Running {
        bool& flag;
        bool mine = true;
        explicit Running(bool& f) : flag(f) { flag = true; }
        void end() {
            flag = false;
            mine = false; // from here on the flag may belong to the next routine
        }
        // After end() the routine still waits a frame, in which a new one may raise the flag;
        // clearing it here again would let a third run beside that one.
        ~Running() {
            if (mine) flag = false;
        }
    } running(isLoadAndShowBannerAdRunning);

    // The running flag is already up during this delay, so other banner requests drop out
    // meanwhile.
    if (isLocal) co_await engine::seconds(5);
    if (!isBannerAdReady()) LoadBannerAds();
    while (!isBannerAdReady() && !isDestoryBanner) co_await engine::seconds(0.5);
    running.end();
    co_await engine::nextFrame();
}

engine::Routine AdManager::ReviewFlow() {
    using platform::review::ReviewErrorCode;
    // The client is kept once found. A failed lookup leaves the pointer null, so the next request
    // looks again.
    if (_reviewManager == nullptr) {
        ServicesSystem* services = ServicesSystem::of(engine());
        _reviewManager = services ? services->review() : nullptr;
        if (_reviewManager == nullptr) {
            platform::log::error("mymy requestFlowOperation ", platform::review::toString(ReviewErrorCode::ServiceUnavailable));
            co_return;
        }
    }
    auto request = _reviewManager->requestReviewFlow();
    co_await engine::until([p = request.get()] { return p->isDone(); });
    if (request->error() != ReviewErrorCode::NoError) {
        platform::log::error("mymy requestFlowOperation ", platform::review::toString(request->error()));
        co_return;
    }
    // Launching needs the result of the finished request, so the two steps cannot be swapped or
    // overlapped.
    auto launch = _reviewManager->launchReviewFlow(request->result());
    co_await engine::until([p = launch.get()] { return p->isDone(); });
    if (launch->error() != ReviewErrorCode::NoError)
        platform::log::error("mymy launchFlowOperation ", platform::review::toString(launch->error()));
}

} // namespace CoustomAdsScriptsByQZ
