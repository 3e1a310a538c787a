/*
 * Draws a shop card from its own fields and the profile, and decides what its button does. refresh
 * copies the bought flag into isBaughted, and both the label and the press rely on that copy, so
 * refresh has to run again after a purchase.
 */
#include "game/meta/skin_item.h"

#include <charconv>

#include "engine/engine.h"
#include "game/core/player_data.h"
#include "game/meta/skin_selection.h"
#include "game/run/points_text.h"

namespace {

// A float as the shortest plain decimal that reads back the same (0.6 -> "0.6", 7 -> "7").
std::string plainDecimal(float value) {
    char buffer[32];
    // to_chars writes no terminating null, so the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

void SkinItem::onEnable() {
    refresh();
    PlayerData::ResigterOnSelectedBallChange(this, &SkinItem::OnSelectedBallChange);
}

void SkinItem::onDisable() { PlayerData::DeResigterOnSelectedBallChange(this, &SkinItem::OnSelectedBallChange); }

void SkinItem::refresh() {
    if (nameTxt) nameTxt->text = ballName;
    if (weightTxt) weightTxt->text = "Weight : " + plainDecimal(weight) + "Kg";
    if (bounceTxt) bounceTxt->text = "Bounce : " + plainDecimal(Bounce) + "e";
    isBaughted = PlayerData::isItemBaughted(Key);
    // A free skin never shows the owned mark, even if its bought flag is set.
    if (OwnedImage) OwnedImage->setActive(!isFree && isBaughted);
    // Comes last because the label depends on the isBaughted value read above.
    OnSelectedBallChange();
}

void SkinItem::OnSelectedBallChange() {
    if (!buyButtonTxt) return;
    if (isBaughted || isFree) {
        buyButtonTxt->text = PlayerData::selectedSkin() == index ? "SELECTED" : "SELECT";
    } else {
        buyButtonTxt->text = "BUY : " + formatGrouped(Price);
    }
}

void SkinItem::OnBuyButton() {
    if (isBaughted || isFree) {
        if (PlayerData::selectedSkin() == index) {
            engine().loadScene("LevelSelection");
            return;
        }
        // The weight and bounce are stored along with the index, so the profile holds the chosen
        // skin's values without its card.
        PlayerData::selectedSkin(index);
        PlayerData::weight(weight);
        PlayerData::Bounciness(Bounce);
        return;
    }
    if (SkinSelection* shop = engine().findFirstActive<SkinSelection>()) shop->OnBuyButtonClick(Price, Key, this);
}
