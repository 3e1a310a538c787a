#pragma once
// TestAdsService: our local stand-in for an ad network in its test mode.
//
// Placements: the default interstitial "video", the rewarded "rewardedVideo"
// and the "Banner". After initialize() each placement loads for `loadDelay`
// seconds and then is ready if the service has fill; without fill it tries
// again after another delay. A shown placement loads its next ad afterwards.
//
// A shown ad covers the screen with a countdown and a close control. An
// interstitial can be closed once `closeDelay` has passed; a rewarded video can
// be closed at any time, which reports it skipped. An ad that runs its length
// ends by itself as finished. The ad runs on its own clock: update() is given
// real frame time, whether or not the game beneath is paused.
//
// Interstitials are paced as a network paces them: none in the first
// `interstitialGap` seconds of a session, then at most one per gap; and when the
// game's remote frequency N is above 1, only every N-th show request gets one
// (the others are declined as unable to show). Rewarded videos are never paced.
//
// Settings come from the environment (see TestAdsSettings); scripts and tests
// switch the fill and close the ad directly.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_service.h"
#include "platform/draw_list.h"

namespace platform::ads {

inline constexpr const char* kDefaultPlacement = "video";
inline constexpr const char* kRewardedPlacement = "rewardedVideo";
inline constexpr const char* kBannerPlacement = "Banner";

struct TestAdsSettings {
    bool fill = true;                 ///< FS_ADS_FILL: 1 or 0
    double loadDelay = 1.0;           ///< FS_ADS_LOAD_DELAY: seconds until a placement is loaded
    double interstitialLength = 5.0;  ///< FS_ADS_INTERSTITIAL_SECONDS
    double rewardedLength = 15.0;     ///< FS_ADS_REWARDED_SECONDS
    double closeDelay = 2.0;          ///< FS_ADS_CLOSE_DELAY: an interstitial's close control appears after this
    double interstitialGap = 0.0;     ///< FS_ADS_INTERSTITIAL_GAP: seconds between interstitials (60 in a window)

    /// Defaults (fill on in a window, off headless) with the environment's overrides;
    /// values that do not parse are logged and ignored.
    static TestAdsSettings fromEnvironment(bool windowed);
};

class TestAdsService final : public AdsService {
public:
    explicit TestAdsService(TestAdsSettings settings = {});

    void addListener(AdsListener* listener) override;
    void removeListener(AdsListener* listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool isReady(const std::string& placementId = "") const override;
    void show(const std::string& placementId = "") override;
    bool isShowing() const override { return showing_.has_value(); }

    /// Advances loading and the ad on screen by `realSeconds`, then delivers the reports due.
    void update(double realSeconds) override;
    /// A click on the screen (draw-list coordinates); true when the ad on screen took it.
    bool click(float x, float y) override;
    /// Ends the ad on screen now, as the player's close would (skipped before its end).
    void closeAd();
    /// Turns availability on (every idle placement is ready at once) or off (none is).
    void setFill(bool fill);
    /// Where the game's remote interstitial frequency is read at each interstitial request (0 or 1: every one).
    void setFrequencySource(std::function<int()> source) { frequency_ = std::move(source); }
    bool fill() const { return settings_.fill; }

    void paint(DrawList& list) override;

    const TestAdsSettings& settings() const { return settings_; }
    bool testMode() const { return testMode_; }
    const std::string& gameId() const { return gameId_; }
    /// Placements shown so far, in order.
    const std::vector<std::string>& shown() const { return shown_; }
    /// Where the close control is on a screen of this size (draw-list coordinates).
    static Rect closeRect(float screenWidth, float screenHeight);

private:
    enum class State { Idle, Loading, Ready };
    struct Placement {
        State state = State::Idle;
        double loadLeft = 0;
    };
    struct Showing {
        std::string placement;
        bool rewarded = false;
        double elapsed = 0;
        double length = 0;
    };
    struct Report {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string placement;
        ShowResult result = ShowResult::Failed;
    };

    std::string resolve(const std::string& placementId) const;
    bool pacedOut() const;
    bool canClose() const;
    void finishShowing(ShowResult result);
    void deliver();

    TestAdsSettings settings_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::map<std::string, Placement> placements_;
    std::optional<Showing> showing_;
    std::vector<Report> reports_;
    std::vector<AdsListener*> listeners_;
    std::vector<std::string> shown_;
    std::function<int()> frequency_;
    double clock_ = 0;                     ///< real seconds since the service was made
    double lastInterstitialAt_ = -1;       ///< when the last interstitial began, or -1
    long long interstitialRequests_ = 0;   ///< counted for the remote frequency
    float screenWidth_ = 540, screenHeight_ = 960;
};

} // namespace platform::ads
