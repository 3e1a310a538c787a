/*
 * Runs the skin shop: a card calls OnBuyButtonClick, which fills the shared confirmation panel for
 * one of three cases and binds its button to match. Confirming a purchase charges the coins,
 * stores the bought flag and refreshes the card. Watching a video pays nothing at the press;
 * lateUpdate asks each frame whether a reward is due and pays it. The coin text follows balance
 * changes through a listener held from enable to disable.
 */
#include "game/meta/skin_selection.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/player_data.h"
#include "game/flow/ads.h"
#include "game/meta/confirmation_panel.h"
#include "game/meta/skin_item.h"
#include "game/run/points_text.h"

void SkinSelection::onEnable() {
    OnCoinChange(0);
    PlayerData::ResigterOnCoinsChange(this, &SkinSelection::OnCoinChange);
    haptics = &getOrAddHaptics(gameObject());
}

void SkinSelection::onDisable() { PlayerData::DeResigterOnCoinsChange(this, &SkinSelection::OnCoinChange); }

void SkinSelection::OnCoinChange(std::int32_t) {
    if (coinTxt) coinTxt->text = formatGrouped(PlayerData::Coins());
}

void SkinSelection::OnBuyButtonClick(std::int32_t price, std::string key, SkinItem* item) {
    if (haptics) haptics->SuccessButton();
    ConfirmationPanel* panel = confirmationPanel ? confirmationPanel->get<ConfirmationPanel>() : nullptr;
    if (!panel) return;
    engine::GameObject* confirm = panel->confirmButton.get();
    engine::Button* button = confirm ? confirm->get<engine::Button>() : nullptr;
    // The panel's button is shared by all cards, so the action of an earlier opening must go, or
    // one press would run both.
    if (button) button->onClick.removeAllListeners();
    // Undoes the hiding done by an earlier opening that had neither enough coins nor a video.
    if (confirm) confirm->setActive(true);

    // The action outlives this call, so it holds references it can test when pressed instead of
    // bare pointers.
    engine::Ref<SkinSelection> self(*this);
    // A balance equal to the price is enough: 300 coins buy a skin at 300 and leave 0.
    if (PlayerData::Coins() >= price) {
        if (panel->messageTxt) panel->messageTxt->text = "Do you want to buy this Item in " + std::to_string(price) + " coins";
        if (panel->confirmButtonTxt) panel->confirmButtonTxt->text = "YES";
        // The values of this opening, whatever card opens the panel next.
        engine::Ref<SkinItem> card(item);
        if (button) button->onClick.addListener(engine::UiAction([self, price, key, card] {
            if (SkinSelection* shop = self.get()) shop->buyButtonClickConfirm(price, key, card.get());
        }));
    } else if (flow::rewardedVideoReady()) {
        if (panel->messageTxt) panel->messageTxt->text = "Insufficient funds!\n watch video to get 100 coins";
        if (panel->confirmButtonTxt) panel->confirmButtonTxt->text = "WATCH AD";
        if (button) button->onClick.addListener(engine::UiAction::method(*this, &SkinSelection::watchVideoButtonClick));
    } else {
        if (panel->messageTxt) panel->messageTxt->text = "Insufficient funds!\n you should earn some ";
        if (confirm) confirm->setActive(false);
    }
    // Opened last, with its texts and button already set; the panel found above proves that
    // confirmationPanel is not null.
    confirmationPanel->setActive(true);
}

void SkinSelection::buyButtonClickConfirm(std::int32_t price, const std::string& key, SkinItem* item) {
    if (haptics) haptics->SuccessButton();
    PlayerData::Coins(PlayerData::Coins() - price);
    // Must come before the refresh, which reads this flag to turn the label from BUY to SELECT. If
    // the card is gone, the purchase is still stored.
    PlayerData::setItemBaughted(key);
    if (item) item->refresh();
}

void SkinSelection::watchVideoButtonClick() {
    if (haptics) haptics->SelectionButton();
    flow::withAds("ShowRewardedVideoAd", [](auto& ads) { ads.ShowRewardedVideoAd(); });
    startRoutine(loadNextVideo());
}

engine::Routine SkinSelection::loadNextVideo() {
    // The next video is requested half a second after the current one was asked to show.
    co_await engine::seconds(0.5);
    flow::withAds("LoadRewardedVideoAd", [](auto& ads) { ads.LoadRewardedVideoAd(); });
}

void SkinSelection::lateUpdate() {
    bool give = false;
    flow::withAds("canGiveReward", [&](auto& ads) { give = ads.canGiveReward(); });
    if (!give) return;
    GiveReward();
    // Reporting closes the reward; without it the next frame would find it still due and pay
    // another 100 coins.
    flow::withAds("ReportRewardIsGiven", [](auto& ads) { ads.ReportRewardIsGiven(); });
}

void SkinSelection::GiveReward() {
    if (haptics) haptics->SelectionButton();
    PlayerData::Coins(PlayerData::Coins() + 100);
}

void SkinSelection::BackButtonClick() {
    if (haptics) haptics->FailureButton();
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("HomeScreen");
}

void SkinSelection::NextButtonClick() {
    if (haptics) haptics->SuccessButton();
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("LevelSelection");
}
