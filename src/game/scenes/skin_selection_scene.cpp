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
    auto& label = text(e, {.name = name,
                           .parent = &button.gameObject(),
                           .at = {0, 2},
                           .size = {0, 0},
                           .words = "",
                           .fontSize = fontSize});
    // Stretching makes the label follow the button's size, which is why its own size is given as
    // zero.
    label.gameObject().get<engine::RectTransform>()->stretchToParent();
    return label;
}

// Builds one card from its catalogue entry and gives the SkinItem pointers to the parts that
// change. The name, weight, bounce and button labels start out empty.
void skinCard(engine::Engine& e, GameObject& grid, std::size_t index) {
    // The index is not checked, so it must be below kSkins.size(); the loop in buildSkinSelection
    // keeps to that.
    const SkinEntry& skin = kSkins[index];
    GameObject& holder = card(
        e, {.name = "Skin" + std::to_string(index), .parent = &grid, .anchor = {0.5f, 1.0f}, .size = kCard});
    auto& item = holder.add<SkinItem>();
    item.Key = skin.Key;
    item.ballName = skin.ballName;
    item.isFree = skin.isFree;
    item.weight = skin.weight;
    item.Bounce = skin.Bounce;
    item.Price = skin.Price;
    // The place in the catalogue is the skin's identity, so reordering kSkins changes which ball
    // an index stands for.
    item.index = static_cast<std::int32_t>(index);

    // A copy of the ball's main colour, made partly transparent for the glow behind it.
    Color halo = skin.look.base;
    halo.a = 0.45f;
    picture(e, {.parent = &holder, .at = {0, 140}, .size = {330, 330}, .colour = halo, .sprite = "SoftDot"});
    // Made before the ball, which spans y 30 to 250. The shadow spans 19 to 53, so only its lower
    // part shows under the ball.
    picture(e, {.parent = &holder,
                .at = {0, 36},
                .size = {170, 34},
                .colour = withAlpha(kShade, 0.12f),
                .sprite = "SoftDot"}); // its shadow
    // Asking for the name also defines the sprite, so the ball needs no earlier setup step.
    picture(e, {.parent = &holder, .at = {0, 140}, .size = {220, 220}, .sprite = skinSprite(index)});

    auto& owned = rect(e, {.name = "OwnedImage",
                           .parent = &holder,
                           .anchor = {1.0f, 1.0f},
                           .at = {-92, -46},
                           .size = {160, 60}});
    image(owned, kGreen, "RoundedRect", false);
    text(e,
         {.parent = &owned.gameObject(), .at = {0, 1}, .size = {160, 60}, .words = "OWNED", .fontSize = 32});
    // The badge is built switched on for each card, and the item holds the object so that it can
    // be turned on or off.
    item.OwnedImage = &owned.gameObject();

    item.nameTxt = &text(e, {.name = "nameTxt",
                             .parent = &holder,
                             .at = {0, -18},
                             .size = {420, 72},
                             .words = "",
                             .fontSize = 60,
                             .colour = kInk});
    item.weightTxt = &text(e, {.name = "weightTxt",
                               .parent = &holder,
                               .at = {0, -84},
                               .size = {420, 48},
                               .words = "",
                               .fontSize = 36,
                               .colour = shade(kInk, 1.6f),
                               .bold = false});
    item.bounceTxt = &text(e, {.name = "bounceTxt",
                               .parent = &holder,
                               .at = {0, -130},
                               .size = {420, 48},
                               .words = "",
                               .fontSize = 36,
                               .colour = shade(kInk, 1.6f),
                               .bold = false});

    // The click goes to this card's own item, so the handler needs no index to tell which ball was
    // meant.
    auto& buy = button(
        e, {.name = "OnBuyButton", .parent = &holder, .at = {0, -222}, .size = {390, 108}, .face = kOrange},
        item, &SkinItem::OnBuyButton);
    // The item gets the button's object here and its label separately below, since the two change
    // independently.
    item.buyButton = &buy.gameObject();
    item.buyButtonTxt = &caption(e, "buyButtonTxt", buy, 44);
}

// Builds the question panel hidden and returns it; the shop keeps the pointer and puts it to use
// when a purchase needs an answer.
GameObject& confirmation(engine::Engine& e) {
    // Order 2 puts the panel over both the cards and the header canvas, which has order 1.
    GameObject& layer = canvas(e, "ConfirmationCanvas", 2);
    GameObject& panelObject = dimmed(e, "confirmationPanel", layer);
    auto& panel = panelObject.add<ConfirmationPanel>();
    engine::Ref<GameObject> self(panelObject);
    // Both buttons get a copy of this handler. It tests the Ref first because a handler may be
    // kept longer than the panel.
    const auto hide = [self] {
        if (self) self->setActive(false);
    };

    GameObject& body =
        popCard(e, {.name = "ConfirmationCard", .parent = &panelObject, .at = {0, 40}, .size = {860, 760}});
    ribbon(e, {.card = &body, .y = 300, .width = 580, .colour = kPink, .words = "Ball Shop"});
    auto& message = text(e, {.name = "messageTxt",
                             .parent = &body,
                             .at = {0, 50},
                             .size = {760, 300},
                             .words = "",
                             .fontSize = 46,
                             .colour = kInk});
    // The message is filled in at run time and may be longer than one line, so it wraps within 760
    // units.
    message.wrap = true;
    panel.messageTxt = &message;

    auto& yes =
        wholeButton(e, {.name = "confirmButton", .parent = &body, .at = {0, -230}, .size = {440, 150}});
    yes.onClick.bind(hide); // a choice closes the panel; the shop adds what the choice does
    // The component gets the button's object, and through it the shop can reach the button to add
    // its action.
    panel.confirmButton = &yes.gameObject();
    panel.confirmButtonTxt = &caption(e, "confirmButtonTxt", yes, 64);

    // Closing this way only hides the panel; no choice is bound to it here.
    button(e, {.name = "ClosePanel",
               .parent = &body,
               .anchor = {1.0f, 1.0f},
               .at = {-30, -30},
               .size = {110, 110},
               .face = kRed,
               .caption = "X",
               .fontSize = 56})
        .onClick.bind(hide);
    panelObject.setActive(false);
    return panelObject;
}

} // namespace

// Builds the cards, then the shop component, then the header and footer whose buttons call it, and
// at the end the panel it asks with.
void buildSkinSelection(engine::Engine& e) {
    // ---- the cards ----
    GameObject& screen = canvas(e, "SkinSelectionCanvas");
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, {.parent = &screen,
                .anchor = {0.85f, 0.7f},
                .size = {1000, 1000},
                .colour = withAlpha(kPink, 0.18f),
                .sprite = "SoftDot"});
    picture(e, {.parent = &screen,
                .anchor = {0.1f, 0.2f},
                .size = {900, 900},
                .colour = {0.42f, 0.25f, 0.8f, 0.25f},
                .sprite = "SoftDot"});

    // The margins match the header band (360) and the footer band (260) below; a change to either
    // height belongs here too.
    ScrollList cards = scrollList(e, {.screen = &screen,
                                      .viewportName = "CardsViewport",
                                      .holderName = "",
                                      .listName = "Cards",
                                      .top = 360,
                                      .bottom = 260});
    auto& layout = cards.list.gameObject().add<LevelSelection::GridLayout>();
    // Two cards of 460 with a gap of 44 make a grid 964 wide. Six skins fill three rows: 1800 for
    // the cards, 96 for the gaps and 114 for the padding, 2010 in all.
    layout.columns = 2;
    layout.cellSize = kCard;
    layout.spacing = {44, 48};
    layout.paddingTop = 44;
    layout.paddingBottom = 70;
    // Cards are added in catalogue order, so the grid shows the shop order, and a new entry in
    // kSkins gets its card without a change here.
    for (std::size_t i = 0; i < kSkins.size(); ++i) skinCard(e, cards.list.gameObject(), i);

    // Made after the cards, and before the back and Next buttons, which bind their clicks to it.
    auto& shop = e.create("SkinSelection", &screen).add<SkinSelection>();

    // ---- header and footer, over the scrolling cards ----
    GameObject& chrome = canvas(e, "SkinSelectionHeader", 1);
    auto& header = band(e, {.name = "Header", .parent = &chrome, .height = 360});
    backButton(
        e,
        {.name = "BackButtonClick", .parent = &header.gameObject(), .anchor = {0.0f, 0.0f}, .at = {110, 250}},
        shop, &SkinSelection::BackButtonClick);
    // The shop itself gets the coin label here, where the level grid uses a separate CoinBalance
    // component.
    shop.coinTxt = &coinPill(e, &header.gameObject(), {1.0f, 0.0f}, {-200, 250});
    text(e, {.name = "Title",
             .parent = &header.gameObject(),
             .anchor = {0.5f, 0.0f},
             .at = {0, 95},
             .size = {900, 120},
             .words = "Choose a Ball",
             .fontSize = 88,
             .colour = kGold});

    auto& footer = band(e, {.name = "Footer", .parent = &chrome, .top = false, .height = 260});
    button(e,
           {.name = "NextButtonClick",
            .parent = &footer.gameObject(),
            .at = {0, 10},
            .size = {560, 150},
            .caption = "NEXT  >",
            .fontSize = 72},
           shop, &SkinSelection::NextButtonClick);

    // The panel has a canvas of its own, so its place on top comes from the canvas order and not
    // from being built last.
    shop.confirmationPanel = &confirmation(e);
}

} // namespace scenes
