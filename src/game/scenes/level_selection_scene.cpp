// "LevelSelection": the level grid. A scrolling grid of level buttons under a
// header with the back button, the title and the coin balance: cleared levels
// in green with their stars, the current level in white under a glowing gold
// ring, locked levels dim behind a padlock. The grid starts with 17 levels and
// grows by copies of the item template as levels unlock.
#include <string>

#include "engine/render/audio_source.h"
#include "game/effects/scale_btn_effect.h"
#include "game/flow/grid_layout.h"
#include "game/flow/level_selection.h"
#include "game/flow/level_selection_item.h"
#include "game/flow/level_selection_page.h"
#include "game/flow/scroll_area.h"
#include "game/meta/coin_balance.h"
#include "game/scenes/house_ad_panel.h"
#include "game/scenes/scenes.h"
#include "game/scenes/sprite_art.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

// The cell is 14 units wider and 44 taller than the face, which leaves a gap between neighbours
// and room under the tile for the lip.
constexpr glm::vec2 kCell{210.0f, 240.0f};
constexpr glm::vec2 kFace{196.0f, 196.0f};

// A face of a level item: a rounded tile with a darker lip, optionally a button.
GameObject& face(engine::Engine& e, const char* name, GameObject& item, Color color, bool clickable) {
    auto& rt = rect(e, {.name = name, .parent = &item, .size = kCell});
    // The lip is the same tile in 0.62 of the colour, ten units lower and made first, so the face
    // covers all of it but a strip along the bottom edge.
    picture(e, {.parent = &rt.gameObject(), .at = {0, -10}, .size = kFace, .colour = shade(color, 0.62f)});
    auto& tile = picture(e, {.parent = &rt.gameObject(), .size = kFace, .colour = color});
    // The flag is set either way, so the tile of a locked level does not catch the pointer.
    tile.raycastTarget = clickable;
    picture(
        e,
        {.parent = &rt.gameObject(), .at = {0, 48}, .size = {kFace.x - 30, 70}, .colour = {1, 1, 1, 0.18f}});
    if (clickable) {
        // The button sits on the named object, the parent of the tile that takes the hits, so the
        // press feedback acts on lip, tile and shine together.
        rt.gameObject().add<engine::Button>();
        pressFeedback(rt.gameObject());
    }
    return rt.gameObject();
}

/// One level item: the six children in the order the grid addresses them.
GameObject& levelItem(engine::Engine& e, GameObject& item) {
    auto& rt = item.add<engine::RectTransform>();
    rt.size = kCell;
    item.add<LevelSelection::Item>();
    // The numbers at the line ends are child indexes. Add a new child after the stars, because one
    // placed earlier would shift the indexes behind it.
    face(e, "levelClearBg", item, kGreen, true);                       // 0
    face(e, "levelActiveBg", item, {1.0f, 0.97f, 0.9f, 1}, true);      // 1
    face(e, "levelUnActiveBg", item, shade(kDusk, 1.15f), false);      // 2
    auto& number = text(
        e, {.name = "levelText", .parent = &item, .size = {kFace.x, 120}, .words = "1", .fontSize = 88}); // 3
    (void)number;
    auto& lock = rect(e, {.name = "levelLockOverlay", .parent = &item, .size = kFace}); // 4
    const Color steel{0.72f, 0.7f, 0.82f, 1};
    // The shackle is a ring from y -20 to 72. The body made after it reaches up to 24 and hides
    // the lower part, so only the arch shows above.
    picture(
        e,
        {.parent = &lock.gameObject(), .at = {0, 26}, .size = {78, 92}, .colour = steel, .sprite = "Ring"});
    picture(e, {.parent = &lock.gameObject(), .at = {0, -16}, .size = {100, 80}, .colour = steel});
    picture(e,
            {.parent = &lock.gameObject(), .at = {0, -14}, .size = {18, 30}, .colour = shade(kDusk, 0.8f)});
    picture(e, {.name = "levelStars",
                .parent = &item,
                .anchor = {0.5f, 0.0f},
                .at = {0, 10},
                .size = {150, 75},
                .sprite = art::levelStarsSprite(0)}); // 5
    return item;
}

} // namespace

// Builds from the back forwards: first the grid and its ring, then the selection component that
// takes pointers to both, and last the header, whose back button needs that component for its
// handler.
void buildLevelSelection(engine::Engine& e) {
    // Comes first because the items below refer to the star sprites by name.
    art::defineLevelStars();

    // ---- the grid ----
    GameObject& screen = canvas(e, "LevelSelectionCanvas");
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, {.parent = &screen,
                .anchor = {0.2f, 0.6f},
                .size = {1000, 1000},
                .colour = {0.42f, 0.25f, 0.8f, 0.25f},
                .sprite = "SoftDot"});
    picture(e, {.parent = &screen,
                .anchor = {0.9f, 0.15f},
                .size = {900, 900},
                .colour = {0.95f, 0.4f, 0.35f, 0.14f},
                .sprite = "SoftDot"});

    // The top and bottom margins equal the heights of the header band (360) and the footer band
    // (200) made further down; change them in pairs, or cards slide under a band or leave a gap.
    ScrollList grid = scrollList(e, {.screen = &screen,
                                     .viewportName = "GridViewport",
                                     .holderName = "pageParent",
                                     .listName = "Page",
                                     .top = 360,
                                     .bottom = 200});
    GameObject& pageParent = grid.holder;
    engine::RectTransform& page = grid.list;
    LevelSelection::ScrollArea& scroll = grid.scroll;
    page.gameObject().add<LevelSelection::Page>();
    // No field is set here, so the layout runs on its own defaults.
    page.gameObject().add<LevelSelection::GridLayout>();
    // Counts from 1 up to and including kBaseItems, so the names start at Level1. Each item still
    // reads "1" at this point.
    for (int n = 1; n <= LevelSelection::LevelSelection::kBaseItems; ++n)
        levelItem(e, e.create("Level" + std::to_string(n), &page.gameObject()));

    GameObject& templ = e.createTemplate("Level");
    // The template goes through the same function as the ready-made items, so its copies have the
    // same children at the same indexes.
    levelItem(e, templ);

    // The highlight: a gold ring that glides onto the current level and breathes there.
    auto& effect = rect(e, {.name = "btnEffect", .parent = &screen, .at = {0, 640}, .size = {236, 236}});
    // At 236 across, the ring reaches 20 units past the 196 face on each side.
    image(effect, kGold, "Ring", false);
    effect.gameObject().add<ScaleBtnEffect>().delay = 0.0f;
    // The ring is a child of the screen, not of the page, so it takes up no place among the grid's
    // items; the scroll area and the selection both get a pointer to it.
    scroll.focus = &effect;

    GameObject& screenObject = e.create("LevelSelection", &screen);
    auto& click = screenObject.add<engine::AudioSource>();
    click.clip = "click";
    click.volume = 0.8f;
    auto& selection = screenObject.add<LevelSelection::LevelSelection>();
    // The position in the list is the sprite number, so the order must stay 0, 1, 2.
    selection.starsSprites = {art::levelStarsSprite(0), art::levelStarsSprite(1), art::levelStarsSprite(2)};
    selection.pageParent = &pageParent;
    selection.btnEffect = &effect;
    // Both names are the same sprite, so going from one to the other does not change a button's
    // shape.
    selection.offBtnSprite = "RoundedRect";
    selection.onBtnSprite = "RoundedRect";
    selection.clickLvl = &click;
    selection.itemPrefab = &templ;

    // ---- header and footer, over the scrolling grid ----
    GameObject& chrome = canvas(e, "LevelSelectionHeader", 1);
    auto& header = band(e, {.name = "Header", .parent = &chrome, .height = 360});
    auto& divider = rect(e, {.parent = &header.gameObject(), .anchor = {0.5f, 0.0f}, .size = {0, 6}});
    // Spreading the anchors from the left edge to the right makes the line as wide as the header;
    // the zero width given above adds nothing to that.
    divider.anchorMin = {0.0f, 0.0f};
    divider.anchorMax = {1.0f, 0.0f};
    image(divider, {1, 1, 1, 0.08f}, "Solid", false);
    backButton(
        e, {.name = "BackBtnClick", .parent = &header.gameObject(), .anchor = {0.0f, 0.0f}, .at = {110, 250}},
        selection, &LevelSelection::LevelSelection::BackBtnClick);
    // CoinBalance keeps the address of the pill's label, which lives in the same header.
    chrome.add<CoinBalance>().coinTxt = &coinPill(e, &header.gameObject(), {1.0f, 0.0f}, {-200, 250});
    text(e, {.name = "Title",
             .parent = &header.gameObject(),
             .anchor = {0.5f, 0.0f},
             .at = {0, 95},
             .size = {900, 120},
             .words = "Select Level",
             .fontSize = 88,
             .colour = kGold});

    auto& footer = band(e, {.name = "Footer", .parent = &chrome, .top = false, .height = 200});
    text(e, {.parent = &footer.gameObject(),
             .at = {0, 10},
             .size = {1000, 60},
             .words = "Clear a level to unlock the next one",
             .fontSize = 40,
             .colour = {1, 1, 1, 0.55f},
             .bold = false});

    // False picks the second list address. The returned downloader is not needed here.
    houseAdPanel(e, false);
}

} // namespace scenes
