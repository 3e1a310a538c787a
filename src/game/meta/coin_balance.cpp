/*
 * Fills the label on enable, then follows coin changes until disable, reading the stored balance
 * each time and ignoring the listener's argument.
 */
#include "game/meta/coin_balance.h"

#include "game/core/player_data.h"
#include "game/run/points_text.h"

void CoinBalance::onEnable() {
    OnCoinChange(PlayerData::Coins());
    PlayerData::ResigterOnCoinsChange(this, &CoinBalance::OnCoinChange);
}

void CoinBalance::onDisable() { PlayerData::DeResigterOnCoinsChange(this, &CoinBalance::OnCoinChange); }

void CoinBalance::OnCoinChange(std::int32_t) {
    if (coinTxt) coinTxt->text = formatGrouped(PlayerData::Coins());
}
