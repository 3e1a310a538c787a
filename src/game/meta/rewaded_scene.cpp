/*
 * Polls the ad service once a second to switch between the watch button and the notice, and to pay
 * for a finished video. A payment goes through the stored balance, whose listener, registered from
 * enable to disable, redraws the coin text. The watch button only requests the video; the coins
 * come from a later poll.
 */
#include "game/meta/rewaded_scene.h"

#include "engine/engine.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/player_data.h"
#include "game/flow/ads.h"
#include "game/run/points_text.h"
#include "game/services/analytics_sign_in_handler.h"

void RewadedScene::onEnable() {
    addHapics();
    // The haptics are fetched first because this call uses them too; its argument is ignored.
    OnCoinChange(0);
    if (Fill) Fill->fillAmount = 0.0f;
    PlayerData::ResigterOnCoinsChange(this, &RewadedScene::OnCoinChange);
}

void RewadedScene::onDisable() { PlayerData::DeResigterOnCoinsChange(this, &RewadedScene::OnCoinChange); }

void RewadedScene::addHapics() { haptics = &getOrAddHaptics(gameObject()); }

void RewadedScene::OnCoinChange(std::int32_t) {
    if (haptics) haptics->SuccessButton();
    if (coinsText) coinsText->text = formatGrouped(PlayerData::Coins());
}

void RewadedScene::start() {
    startRoutine(Cheker());
    AnalyticsSignInHandler::LogEvent("Rewarded_Video_scene");
    flow::withAds("ShowBannerAdTop", [](auto& ads) { ads.ShowBannerAdTop(); });
}

engine::Routine RewadedScene::Cheker() {
    co_await engine::nextFrame();
    while (true) {
        const bool ready = flow::rewardedVideoReady();
        if (RewardedVideoButton) RewardedVideoButton->gameObject().setActive(ready);
        if (adNotLoaded) adNotLoaded->setActive(!ready);
        bool give = false;
        flow::withAds("canGiveReward", [&](auto& ads) {
            if (!ads.canGiveReward()) return;
            // Reported in the same step as the check, so the next poll does not pay for the same
            // video again.
            ads.ReportRewardIsGiven();
            give = true;
        });
        if (give) {
            if (ps) ps->play();
            // videoCount still holds the videos paid before this one: 0 gives 50, 2 gives 150, 4
            // gives 250. The bar uses the raised count, so the third video fills it to 0.2 * 3 =
            // 0.6.
            PlayerData::Coins(PlayerData::Coins() + videoCount * 50 + 50);
            ++videoCount;
            if (Fill) Fill->fillAmount = amt * static_cast<float>(videoCount);
            // The bar stays full until the next paid video starts it again.
            if (videoCount == 5) videoCount = 0;
        }
        co_await engine::seconds(1);
    }
}

void RewadedScene::OnWatchVideoButtonClick() {
    if (haptics) haptics->SelectionButton();
    // Hidden at once against a second press; the next poll shows it again if a video is ready.
    if (RewardedVideoButton) RewardedVideoButton->gameObject().setActive(false);
    flow::withAds("ShowRewardedVideoAd", [](auto& ads) { ads.ShowRewardedVideoAd(); });
}

void RewadedScene::OnBackButtonClick() {
    if (haptics) haptics->FailureButton();
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("HomeScreen");
}
