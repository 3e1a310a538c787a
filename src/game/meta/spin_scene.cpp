/*
 * Keeps the stock of spins up to date and shows it, while the wheel itself charges for a turn and
 * pays its prize. Enabling the screen prepares the stored count and timestamp, then the routine
 * begun at start refreshes the labels and collects finished videos about once a second. The button
 * handler and that routine share no fields; they meet only in the counts held by PlayerData.
 */
#include "game/meta/spin_scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/game_constants.h"
#include "game/core/player_data.h"
#include "game/core/time_manager.h"
#include "game/flow/ads.h"
#include "game/meta/timed_rewards.h"
#include "game/run/points_text.h"

void SpinScene::onEnable() {
    // The stored flag separates a first visit, which fills the stock and starts the wait now, from
    // a return, where only an unusable timestamp is replaced and the count is kept.
    if (PlayerData::IsSpinsNotFirstTime() == 0) {
        PlayerData::IsSpinsNotFirstTime(1);
        PlayerData::Spins(GameConstants::totalSpins);
        PlayerData::SetTime(GameConstants::spinTimeKey, TimeManager::GetCurrentTime());
    } else {
        timedRewards::seedDamagedTimestamp(GameConstants::spinTimeKey);
    }
}

void SpinScene::start() {
    startRoutine(SpinCheker());
    LogEvent("Enter_Spin_Scene");
    flow::withAds("ShowBannerAdTop", [](auto& ads) { ads.ShowBannerAdTop(); });
}

engine::Routine SpinScene::SpinCheker() {
    co_await engine::nextFrame();
    while (true) {
        ApplyUi();
        bool videoWatched = false;
        // The callback only sets a flag and the spin is added after it returns. ApplyUi has
        // already run in this pass, so the label shows the extra spin on the next one, about a
        // second later.
        flow::withAds("canGiveReward", [&](auto& ads) {
            if (!ads.canGiveReward()) return;
            ads.ReportRewardIsGiven();
            videoWatched = true;
        });
        if (videoWatched) PlayerData::Spins(PlayerData::Spins() + 1);
        co_await engine::seconds(1);
    }
}

void SpinScene::ApplyUi() {
    // Both start out meaning no reward, and the call receives them to fill in along with the text
    // of the remaining wait.
    bool canGiveReward = false;
    std::int32_t totalReward = 0;
    const std::string text =
        TimeManager::GetTimeDifrance(canGiveReward, totalReward, GameConstants::spinTimeKey, 5);
    if (canGiveReward && totalReward >= 1) {
        // The sum is made in 64 bits so a huge reward cannot overflow before the clamp. With a
        // limit of 5, 4 spins and a reward of 3 give 7, stored as 5; a stock of 8 from videos also
        // drops to 5 at such a grant.
        const std::int64_t granted = std::int64_t{PlayerData::Spins()} + totalReward;
        PlayerData::Spins(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(granted, 0, GameConstants::totalSpins)));
    }
    const std::int32_t spins = PlayerData::Spins();
    if (auto* label = timedRewards::firstChildLabel(spinsParent.get())) label->text = std::to_string(spins);
    if (auto* label = timedRewards::firstChildLabel(coinsParent.get()))
        label->text = formatGrouped(PlayerData::Coins());
    if (spinButton) {
        if (auto* label = timedRewards::firstChildLabel(&spinButton->gameObject()))
            label->text = spins >= 1 ? std::to_string(spins) : text;
    }
}

void SpinScene::OnSpinButtonCLick() {
    if (PlayerData::Spins() >= 1) {
        if (spinWheel) spinWheel->Spin();
        // The count is read again because Spin takes its spin at once, before the wheel has
        // finished turning: with 1 left it is now 0, and the old reminders are cancelled before
        // new ones are scheduled a moment later.
        if (PlayerData::Spins() <= 0) {
            timedRewards::cancelReminders(reminderSlots::spin()); // ids 9..12
            invoke(&SpinScene::SecheualRV, 0.1f);
        }
        return;
    }
    if (!InsuficientPanel) return;
    const bool video = isRvAvialable();
    if (InsuficientPanel->text)
        InsuficientPanel->text->text =
            video ? "Insufficient spins,\nwatch video ad to get a spin" : "Insufficient spins";
    if (InsuficientPanel->watchVideoButton) InsuficientPanel->watchVideoButton->gameObject().setActive(video);
    InsuficientPanel->gameObject().setActive(true);
}

void SpinScene::WatchVideoButtonClick() {
    flow::withAds("ShowRewardedVideoAd", [](auto& ads) { ads.ShowRewardedVideoAd(); });
}

void SpinScene::OnBackButtonClick() {
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("HomeScreen");
}

bool SpinScene::isRvAvialable() const {
    return flow::rewardedVideoReady();
}

void SpinScene::LogEvent(const std::string& eventLog) {
    timedRewards::logTrimmed(eventLog);
}

void SpinScene::SecheualRV() {
    flow::withAds("RequestForReview", [](auto& ads) { ads.RequestForReview(); });
    timedRewards::scheduleReminders(reminderSlots::spin());
}
