#pragma once
// The screens' way to the ad facade: each call goes to AdManager.Instance when
// the ad object is loaded and does nothing otherwise, so a screen opened on
// its own (a test, a scene loaded directly) still navigates. An exception from
// the facade is written to the debug log and dropped: an ad never stops the
// screen that asked for it.
#include <exception>

#include "game/services/ad_manager.h"
#include "platform/log.h"

namespace flow {

/// The ad facade, or nullptr when no ad object is loaded.
inline CoustomAdsScriptsByQZ::AdManager* adManager() {
    return CoustomAdsScriptsByQZ::AdManager::Instance().get();
}

/// Calls a facade operation when the facade is there; `what` names it in the log.
template <class F> void withAds(const char* what, F&& f) {
    try {
        if (auto* ads = adManager()) f(*ads);
    } catch (const std::exception& e) {
        platform::log::debug(what, ": ", e.what());
    } catch (...) {
        platform::log::debug(what, ": failed");
    }
}

/// Whether the facade has a rewarded video ready (false without a facade).
inline bool rewardedVideoReady() {
    bool ready = false;
    withAds("isRewardedVideoReady", [&](auto& ads) { ready = ads.isRewardedVideoReady(); });
    return ready;
}

} // namespace flow
