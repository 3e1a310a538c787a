#pragma once
// SkinSelection: the skin shop screen. It shows the coin balance (following
// every change) and opens the confirmation panel for a card whose skin is not
// bought: with enough coins the panel offers the purchase, with too few a
// rewarded video for 100 coins when one is ready, and otherwise only says so.
// Any rewarded video finished while the shop is open is paid here, once, in
// the frame's late update. Back goes home, next to the level grid.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/text_label.h"
#include "game/core/haptics.h"

class SkinItem;

class SkinSelection : public engine::Component {
public:
    engine::Ref<engine::TextLabel> coinTxt;
    engine::Ref<engine::GameObject> confirmationPanel; ///< carries a ConfirmationPanel

    /// Opens the confirmation panel for a card; its confirm button is wired with these values.
    void OnBuyButtonClick(std::int32_t price, std::string key, SkinItem* item);
    /// Buys the card's skin: pays the price, stores the bought flag, refreshes the card (no selection).
    void buyButtonClickConfirm(std::int32_t price, const std::string& key, SkinItem* item);
    /// Shows a rewarded video for coins and asks for the next one half a second later.
    void watchVideoButtonClick();
    void BackButtonClick();
    void NextButtonClick();

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    void OnCoinChange(std::int32_t);
    void GiveReward();
    engine::Routine loadNextVideo();

    engine::Ref<Haptics> haptics;
};
