#pragma once
// SkinItem: one card of the skin shop. It shows the skin's name, weight and
// bounce, marks a bought skin as owned, and labels its button with what a
// press does: "BUY : " and the price, "SELECT", or "SELECTED" for the skin in
// use. A press selects an owned or free skin (the skin in use goes on to the
// level grid) and asks the shop to open its confirmation panel for one not
// yet bought. The card relabels itself whenever the selected skin changes.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"

class SkinItem : public engine::Component {
public:
    std::string Key;           ///< profile key of this skin's bought flag (1: bought)
    std::string ballName;      ///< the name shown on the card
    bool isBaughted = false;   ///< worked out again on every activation from the flag under Key
    bool isFree = false;       ///< the skin needs no purchase
    float weight = 1.0f;
    float Bounce = 0.5f;
    std::int32_t Price = 0;    ///< coins
    std::int32_t index = 0;    ///< the skin's number, as stored in selectedSkin
    engine::Ref<engine::GameObject> buyButton; ///< the card's button (bound to OnBuyButton)
    engine::Ref<engine::GameObject> OwnedImage; ///< shown on a bought skin
    engine::Ref<engine::TextLabel> weightTxt;
    engine::Ref<engine::TextLabel> bounceTxt;
    engine::Ref<engine::TextLabel> buyButtonTxt;
    engine::Ref<engine::TextLabel> nameTxt;

    /// The card's button.
    void OnBuyButton();
    /// Relabels the button (the selected skin changed).
    void OnSelectedBallChange();
    /// Texts, bought flag, owned mark and button label from the profile, as on activation.
    void refresh();

    void onEnable() override;
    void onDisable() override;
};
