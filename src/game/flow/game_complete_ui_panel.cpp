/*
 * Shows the result panel and pays its reward. lateUpdate polls the ad facade and turns a finished
 * video into the GiveReward routine, which doubles the reward and ends in the same collect() as
 * the plain button. givingReward_ spans the routine's wait and blocks that button meanwhile.
 */
#include "game/flow/game_complete_ui_panel.h"

#include "engine/engine.h"
#include "game/core/bounds.h"
#include "game/core/player_data.h"
#include "game/flow/ads.h"
#include "game/run/points_text.h"
#include "game/services/analytics_sign_in_handler.h"

void GameCompleteUIPanel::onEnable() {
    givingReward_ = false; // a payment cut short by closing the panel is not waiting any more
    if (isLose) {
        if (X2Panel) X2Panel->setActive(false);
        if (TitleTxt) TitleTxt->text = "TryAgian";
    } else {
        if (TitleTxt) TitleTxt->text = "Comlete";
        if (X2Panel) X2Panel->setActive(true);
    }
    if (localPanel) localPanel->setActive(true);
    if (collectButton) collectButton->setActive(!flow::rewardedVideoReady());
    if (RvButtons) RvButtons->setActive(flow::rewardedVideoReady());
    flow::withAds("RequestForReview", [](auto& ads) { ads.RequestForReview(); });
}

void GameCompleteUIPanel::lateUpdate() {
    // Carries the answer out of the callback; if the callback does not run, no payment starts.
    bool give = false;
    flow::withAds("canGiveReward", [&](auto& ads) {
        if (!ads.canGiveReward()) return;
        ads.ReportRewardIsGiven();
        give = true;
    });
    if (give) startRoutine(GiveReward());
}

void GameCompleteUIPanel::SetReward(std::int32_t value) {
    reward = value;
    if (rewardTxt) rewardTxt->text = "Reward :" + formatGrouped(value);
}

void GameCompleteUIPanel::OnCollectButtonClick() {
    if (givingReward_) return;
    collect();
}

void GameCompleteUIPanel::collect() {
    // Saturating, so a balance near the integer limit stops there instead of wrapping to a
    // negative one.
    PlayerData::Coins(bounds::saturatingAdd(PlayerData::Coins(), reward));
    // The next reward, should this panel pay again; the text keeps the amount just paid.
    reward = engine().random().range(5, 15) * 10;
    if (X2Panel) X2Panel->setActive(false);
}

void GameCompleteUIPanel::ButtonClick2X() {
    flow::withAds("ShowRewardedVideoAd", [](auto& ads) { ads.ShowRewardedVideoAd(); });
    AnalyticsSignInHandler::LogEvent("ButtonClick2X");
}

engine::Routine GameCompleteUIPanel::GiveReward() {
    givingReward_ = true;
    co_await engine::seconds(0.5);
    givingReward_ = false;
    // Doubled before collect(), which pays whatever reward holds: 120 becomes 240. Nothing
    // suspends between clearing the flag and paying, so no click can come in between.
    reward = bounds::saturatingMul(reward, 2);
    if (explosion) explosion->play();
    collect();
}
