/*
 * Polls a stored timestamp once a second and turns a finished wait into a stored flag of 0 or 1,
 * which the claim button then spends. onEnable prepares the timestamp and the haptics, start fixes
 * the amount and launches the routine, and each poll redraws the labels through ApplyUi. A claim
 * does not touch the button's label, which catches up at the next poll.
 */
#include "game/meta/daily_reward_scene.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/player_data.h"
#include "game/core/time_manager.h"
#include "game/flow/ads.h"
#include "game/meta/timed_rewards.h"
#include "game/run/points_text.h"

// A first visit finds a reward already waiting, and the timestamp written here starts the first
// wait at that moment.
void DailyRewardScene::onEnable() {
    if (PlayerData::IsDailyNotFirstTime() == 0) {
        PlayerData::IsDailyNotFirstTime(1);
        PlayerData::AvilableDailyReward(1);
        PlayerData::SetTime(GameConstants::DailyRewardTimeKey, TimeManager::GetCurrentTime());
    } else {
        timedRewards::seedDamagedTimestamp(GameConstants::DailyRewardTimeKey);
    }
    addHapics();
}

void DailyRewardScene::addHapics() {
    haptics = &getOrAddHaptics(gameObject());
}

void DailyRewardScene::start() {
    // Read once, so later changes to currentReward leave this visit's amount alone; 20 becomes 50
    // and 9000 becomes 5000.
    reward = std::clamp<std::int32_t>(GameManager::currentReward, 50, 5000);
    if (rvtxt) rvtxt->text = std::to_string(reward);
    startRoutine(DailyCheker());
    LogEvent("Enter_Daily_Scene");
}

engine::Routine DailyRewardScene::DailyCheker() {
    co_await engine::nextFrame();
    while (true) {
        ApplyUi();
        co_await engine::seconds(1);
    }
}

void DailyRewardScene::ApplyUi() {
    bool canGiveReward = false;
    std::int32_t totalReward = 0;
    const std::string text =
        TimeManager::GetTimeDifrance(canGiveReward, totalReward, GameConstants::DailyRewardTimeKey, 240);
    // One reward waits at most, however many waits went by.
    if (canGiveReward && totalReward >= 1)
        PlayerData::AvilableDailyReward(std::clamp<std::int32_t>(totalReward, 0, 1));
    if (coinTxt) coinTxt->text = formatGrouped(PlayerData::Coins());
    engine::TextLabel* button =
        claimButton ? timedRewards::firstChildLabel(&claimButton->gameObject()) : nullptr;
    if (PlayerData::AvilableDailyReward() >= 1) {
        if (button) button->text = "CLAIM";
        // The panel does not open while a reward waits, so its text can be left as it was.
        return;
    }
    if (button) button->text = text;
    // Kept current while the panel is hidden too, so it opens with the right time.
    engine::GameObject* panelBody = InsuficientPanel ? InsuficientPanel->child(0) : nullptr;
    if (auto* label = timedRewards::firstChildLabel(panelBody))
        label->text = "Next Reward Available In " + text;
}

void DailyRewardScene::onClamButtonClick() {
    if (PlayerData::AvilableDailyReward() >= 1) {
        if (haptics) haptics->SuccessButton();
        // Cleared before the coins are added, so another press finds nothing waiting and takes the
        // failure path.
        PlayerData::AvilableDailyReward(0);
        if (ps) ps->play();
        if (rewardImage) rewardImage->setActive(false);
        PlayerData::Coins(PlayerData::Coins() + reward);
        if (rvtxt) rvtxt->gameObject().setActive(true);
        timedRewards::cancelReminders(reminderSlots::daily()); // ids 5..8
        // SecheualRV sets the new reminders 0.1 s later, in the same slots, so the cancel above
        // has to come first or it would remove them.
        invoke(&DailyRewardScene::SecheualRV, 0.1f);
        return;
    }
    if (haptics) haptics->FailureButton();
    if (InsuficientPanel) InsuficientPanel->setActive(true);
}

void DailyRewardScene::OnBackButtonClick() {
    if (haptics) haptics->FailureButton();
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("HomeScreen");
}

void DailyRewardScene::LogEvent(const std::string& eventLog) {
    timedRewards::logTrimmed(eventLog);
}

void DailyRewardScene::SecheualRV() {
    flow::withAds("RequestForReview", [](auto& ads) { ads.RequestForReview(); });
    timedRewards::scheduleReminders(reminderSlots::daily());
}
