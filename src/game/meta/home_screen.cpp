/*
 * Requests the banner and loads both kinds of full-screen ad when the menu starts, ahead of the
 * presses that show them. Play runs a background load in a routine, while the other buttons share
 * open, which gives the haptic, then the optional interstitial, then an ordinary scene load.
 */
#include "game/meta/home_screen.h"

#include "game/core/get_or_add_haptics.h"
#include "game/flow/ads.h"
#include "game/services/analytics_sign_in_handler.h"
#include "platform/log.h"

void HomeScreen::start() {
    flow::withAds("ShowBannerAdTop", [](auto& ads) { ads.ShowBannerAdTop(); });
    flow::withAds("LoadInterstitialAd", [](auto& ads) { ads.LoadInterstitialAd(); });
    flow::withAds("LoadRewardedVideoAd", [](auto& ads) { ads.LoadRewardedVideoAd(); });
    AnalyticsSignInHandler::LogEvent("HomeScreen_reach");
    haptics = &getOrAddHaptics(gameObject());
}

void HomeScreen::PlayButton() {
    if (haptics) haptics->SelectionButton();
    // A second press while the grid is being prepared would prepare it twice.
    if (loading_) return;
    startRoutine(LoadLevelSelection());
}

engine::Routine HomeScreen::LoadLevelSelection() {
    std::shared_ptr<engine::AsyncLoad> load = engine().loadSceneAsync("LevelSelection");
    if (!load) co_return; // the engine has logged the unknown scene
    // Set only once a load exists, so an unknown scene leaves Play usable.
    loading_ = true;
    load->allowSceneActivation = false;
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    while (true) {
        const float p = load->progress();
        // The loop ends at 0.9 rather than 1, so the bar only receives values below 0.9; the scene
        // held back above is allowed to activate after that.
        if (p >= 0.9f) break;
        if (fill) fill->fillAmount = p;
        co_await engine::nextFrame();
    }
    load->allowSceneActivation = true;
}

void HomeScreen::open(const char* scene, bool interstitial) {
    if (haptics) haptics->SelectionButton();
    if (interstitial) flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene(scene);
}

void HomeScreen::PlaySpinButtonClick() { open("Spin", true); }
void HomeScreen::PlaySkinsButtonClick() { open("SkinSelection", true); }
void HomeScreen::OpenDailyReward() { open("DailyReward", true); }
void HomeScreen::OpenRewardedVideo() { open("RewardedVideo", false); }
void HomeScreen::PpButton() { open("pp", false); }
