// "SkinSelection": the ball shop. Under a header with the back button, the
// title and the coin balance, a scrolling grid of cards, one a ball: its
// picture, name, weight and bounce, an "OWNED" badge once bought, and the
// button that buys, selects or (for the ball in use) goes on to the levels.
// The footer's Next button goes to the level grid. Buying asks first in a
// panel that pops up over everything, with its own close control.
#include <string>

#include "game/flow/grid_layout.h"
#include "game/meta/confirmation_panel.h"
#include "game/meta/skin_item.h"
#include "game/meta/skin_selection.h"
#include "game/scenes/scenes.h"
#include "game/scenes/skin_catalogue.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

constexpr glm::vec2 kCard{460.0f, 600.0f};

/// A button with its own label object (the card's and the panel's labels change at run time).
engine::TextLabel& caption(engine::Engine& e, const char* name, engine::Button& button, float fontSize) {
    auto& label = text(e, name, &button.gameObject(), {0.5f, 0.5f}, {0, 2}, {0, 0}, "", fontSize, kWhite);
    label.gameObject().get<engine::RectTransform>()->stretchToParent();
    return label;
}

void skinCard(engine::Engine& e, GameObject& grid, std::size_t index) {
    const SkinEntry& skin = kSkins[index];
    GameObject& holder = card(e, "Skin" + std::to_string(index), &grid, {0.5f, 1.0f}, {0, 0}, kCard);
    auto& item = holder.add<SkinItem>();
    item.Key = skin.Key;
    item.ballName = skin.ballName;
    item.isFree = skin.isFree;
    item.weight = skin.weight;
    item.Bounce = skin.Bounce;
    item.Price = skin.Price;
    item.index = static_cast<std::int32_t>(index);

    Color halo = skin.look.base;
    halo.a = 0.45f;
    picture(e, "", &holder, {0.5f, 0.5f}, {0, 140}, {330, 330}, halo, "SoftDot");
    picture(e, "", &holder, {0.5f, 0.5f}, {0, 36}, {170, 34}, {0, 0, 0, 0.12f}, "SoftDot"); // its shadow
    picture(e, "", &holder, {0.5f, 0.5f}, {0, 140}, {220, 220}, kWhite, skinSprite(index));

    auto& owned = rect(e, "OwnedImage", &holder, {1.0f, 1.0f}, {-92, -46}, {160, 60});
    image(owned, kGreen, "RoundedRect", false);
    text(e, "", &owned.gameObject(), {0.5f, 0.5f}, {0, 1}, {160, 60}, "OWNED", 32, kWhite);
    item.OwnedImage = &owned.gameObject();

    item.nameTxt = &text(e, "nameTxt", &holder, {0.5f, 0.5f}, {0, -18}, {420, 72}, "", 60, kInk);
    item.weightTxt = &text(e, "weightTxt", &holder, {0.5f, 0.5f}, {0, -84}, {420, 48}, "", 36, shade(kInk, 1.6f), false);
    item.bounceTxt = &text(e, "bounceTxt", &holder, {0.5f, 0.5f}, {0, -130}, {420, 48}, "", 36, shade(kInk, 1.6f), false);

    auto& buy = button(e, "OnBuyButton", &holder, {0.5f, 0.5f}, {0, -222}, {390, 108}, kOrange, "", 0, item,
                       &SkinItem::OnBuyButton);
    item.buyButton = &buy.gameObject();
    item.buyButtonTxt = &caption(e, "buyButtonTxt", buy, 44);
}

GameObject& confirmation(engine::Engine& e) {
    GameObject& layer = canvas(e, "ConfirmationCanvas", 2);
    GameObject& panelObject = dimmed(e, "confirmationPanel", layer);
    auto& panel = panelObject.add<ConfirmationPanel>();
    engine::Ref<GameObject> self(panelObject);
    const auto hide = [self] {
        if (self) self->setActive(false);
    };

    GameObject& body = popCard(e, "ConfirmationCard", panelObject, {0, 40}, {860, 760});
    ribbon(e, "", body, 300, 580, kPink, "Ball Shop");
    auto& message = text(e, "messageTxt", &body, {0.5f, 0.5f}, {0, 50}, {760, 300}, "", 46, kInk);
    message.wrap = true;
    panel.messageTxt = &message;

    auto& yes = wholeButton(e, "confirmButton", &body, {0.5f, 0.5f}, {0, -230}, {440, 150}, kGreen, "", 0);
    yes.onClick.bind(hide); // a choice closes the panel; the shop adds what the choice does
    panel.confirmButton = &yes.gameObject();
    panel.confirmButtonTxt = &caption(e, "confirmButtonTxt", yes, 64);

    button(e, "ClosePanel", &body, {1.0f, 1.0f}, {-30, -30}, {110, 110}, kRed, "X", 56).onClick.bind(hide);
    panelObject.setActive(false);
    return panelObject;
}

} // namespace

void buildSkinSelection(engine::Engine& e) {
    // ---- the cards ----
    GameObject& screen = canvas(e, "SkinSelectionCanvas");
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, "", &screen, {0.85f, 0.7f}, {0, 0}, {1000, 1000}, {0.93f, 0.33f, 0.58f, 0.18f}, "SoftDot");
    picture(e, "", &screen, {0.1f, 0.2f}, {0, 0}, {900, 900}, {0.42f, 0.25f, 0.8f, 0.25f}, "SoftDot");

    ScrollList cards = scrollList(e, screen, "CardsViewport", "", "Cards", 360, 260);
    auto& layout = cards.list.gameObject().add<LevelSelection::GridLayout>();
    layout.columns = 2;
    layout.cellSize = kCard;
    layout.spacing = {44, 48};
    layout.paddingTop = 44;
    layout.paddingBottom = 70;
    for (std::size_t i = 0; i < kSkins.size(); ++i) skinCard(e, cards.list.gameObject(), i);

    auto& shop = e.create("SkinSelection", &screen).add<SkinSelection>();

    // ---- header and footer, over the scrolling cards ----
    GameObject& chrome = canvas(e, "SkinSelectionHeader", 1);
    auto& header = band(e, "Header", &chrome, true, 360);
    button(e, "BackButtonClick", &header.gameObject(), {0.0f, 0.0f}, {110, 250}, {130, 116}, kViolet, "<", 80, shop,
           &SkinSelection::BackButtonClick);
    shop.coinTxt = &coinPill(e, &header.gameObject(), {1.0f, 0.0f}, {-200, 250});
    text(e, "Title", &header.gameObject(), {0.5f, 0.0f}, {0, 95}, {900, 120}, "Choose a Ball", 88, kGold);

    auto& footer = band(e, "Footer", &chrome, false, 260);
    button(e, "NextButtonClick", &footer.gameObject(), {0.5f, 0.5f}, {0, 10}, {560, 150}, kGreen, "NEXT  >", 72, shop,
           &SkinSelection::NextButtonClick);

    shop.confirmationPanel = &confirmation(e);
}

} // namespace scenes
