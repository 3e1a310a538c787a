/*
 * Shows one child look and hides the rest, once on enable and then from a selection listener held
 * until disable.
 */
#include "game/meta/ball_skin.h"

#include "engine/object.h"
#include "game/core/player_data.h"

void BallSkin::onEnable() {
    OnSelectedBallChange();
    PlayerData::ResigterOnSelectedBallChange(this, &BallSkin::OnSelectedBallChange);
}

void BallSkin::onDisable() { PlayerData::DeResigterOnSelectedBallChange(this, &BallSkin::OnSelectedBallChange); }

void BallSkin::OnSelectedBallChange() {
    engine::GameObject& looks = gameObject();
    const std::int32_t selected = PlayerData::selectedSkin();
    // With three looks, a stored 2 shows the third, while 3 or -1 falls back to the first.
    const std::size_t shown =
        selected >= 0 && static_cast<std::size_t>(selected) < looks.childCount() ? static_cast<std::size_t>(selected) : 0;
    for (std::size_t i = 0; i < looks.childCount(); ++i) looks.child(i)->setActive(i == shown);
}
