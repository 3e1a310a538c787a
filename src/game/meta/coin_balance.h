#pragma once
// CoinBalance: a label that always shows the player's coins in the "0,0"
// pattern, refreshed whenever the balance changes (menu screens' coin pill).
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"

class CoinBalance : public engine::Component {
public:
    engine::Ref<engine::TextLabel> coinTxt;

    void onEnable() override;
    void onDisable() override;

private:
    void OnCoinChange(std::int32_t coins);
};
