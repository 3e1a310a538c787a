#pragma once
// The ads service the game asks for interstitials, rewarded videos and banners.
// It knows placements by id ("" is the default placement, an interstitial),
// answers whether each is ready, shows one full-screen at a time, and reports
// to its listeners: ready, error, started, and one finish report per shown
// placement saying finished, skipped or failed. Reports arrive on the main
// thread, from the service's per-frame update. A shown ad covers the screen.
#include <string>

#include "platform/screen_cover.h"

namespace platform::ads {

enum class ShowResult { Failed, Skipped, Finished };

/// "failed", "skipped" or "finished".
const char* toString(ShowResult result);

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void onAdsReady(const std::string& placementId) = 0;
    virtual void onAdsDidError(const std::string& message) = 0;
    virtual void onAdsDidStart(const std::string& placementId) = 0;
    virtual void onAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdsService : public ScreenCover {
public:
    virtual ~AdsService() = default;

    /// Adds a listener (once; adding it again changes nothing). The caller removes it before it dies.
    virtual void addListener(AdsListener* listener) = 0;
    virtual void removeListener(AdsListener* listener) = 0;

    /// Starts the service for a game id; until then nothing loads and nothing is ready.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;

    /// The placement has an ad loaded and can show it now ("" is the default placement).
    virtual bool isReady(const std::string& placementId = "") const = 0;
    /// Shows the placement full-screen; one not ready is reported failed.
    virtual void show(const std::string& placementId = "") = 0;
};

} // namespace platform::ads
