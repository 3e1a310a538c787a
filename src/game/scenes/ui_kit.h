#pragma once
// The building blocks the menu scenes are drawn with: one palette, and small
// helpers that create a canvas, a laid-out element, a picture, a text and a
// button wired to its handler. They only create objects and set their
// settings; the behaviour stays in the components.
//
// Layout is in canvas units of a 1080 x 1920 portrait screen, y up.
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>

#include "engine/engine.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/flow/scroll_area.h"

namespace scenes::kit {

using platform::Color;

// ---- the palette ----
/// A colour of the game's one palette, assets/palette.json, by its name there; it reads as a Color
/// once the assets are read, so never in a static initialiser. Each name used is in
/// content::kColoursTheCodeUses, which the loader holds the palette to.
struct PaletteColour {
    const char* name;
    operator Color() const; // NOLINT: reads as the colour it names
};
inline constexpr PaletteColour kNight{"night"};    ///< screen background
inline constexpr PaletteColour kDusk{"dusk"};      ///< panels on the background
inline constexpr PaletteColour kPanel{"panel"};    ///< light cards
inline constexpr PaletteColour kGold{"gold"};
inline constexpr PaletteColour kDeepGold{"deep-gold"};
inline constexpr PaletteColour kOrange{"orange"};
inline constexpr PaletteColour kGreen{"green"};
inline constexpr PaletteColour kTeal{"teal"};
inline constexpr PaletteColour kPink{"pink"};
inline constexpr PaletteColour kViolet{"violet"};
inline constexpr PaletteColour kRed{"red"};
inline constexpr PaletteColour kWhite{"white"};
inline constexpr PaletteColour kInk{"ink"};        ///< text on light cards
inline constexpr PaletteColour kShade{"shade"};    ///< drop shadows
inline constexpr PaletteColour kDim{"dim"};        ///< covers the screen behind a panel
inline constexpr PaletteColour kPill{"pill"};      ///< dark translucent pills holding a count

/// A screen canvas on the 1080 x 1920 reference; higher sortingOrder draws over lower.
engine::GameObject& canvas(engine::Engine& e, const std::string& name, int sortingOrder = 0);

// The builders below take a definition: name only what differs from its defaults, e.g.
//   kit::text(e, {.name = "coinTxt", .parent = &pill, .anchor = {1, 0.5f}, .at = {-20, 0},
//                 .size = {200, 60}, .words = "0", .fontSize = 40});
// Each starts with where the element sits: its name (unnamed by default; scripts find objects by
// name), its parent (none: the scene's root), the anchor point on the parent (its centre), the
// element's position from there and its size.

/// An element of `size` whose pivot sits at `at` from the anchor point.
struct RectDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};
engine::RectTransform& rect(engine::Engine& e, const RectDef& d);
/// An element filling its parent.
engine::RectTransform& stretch(engine::Engine& e, const std::string& name, engine::GameObject* parent);
/// Like stretch, but over the whole window even where the canvas keeps its portrait shape inside a wider
/// one: for backgrounds and the dimming behind panels (a direct child of the canvas).
engine::RectTransform& cover(engine::Engine& e, const std::string& name, engine::GameObject* parent);

/// A band across the whole width of the parent, along its top (or else its bottom), `height` tall, in the
/// background colour.
struct BandDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    bool top = true;
    float height = 0.0f;
};
engine::RectTransform& band(engine::Engine& e, const BandDef& d);

/// A list that scrolls vertically on a screen between a header `top` units tall
/// and a footer `bottom` units tall: the viewport (with the scroll area), an
/// element filling it, and in that the list, stretched across and growing down
/// from its top (its height is the list's to set).
struct ScrollListDef {
    engine::GameObject* screen = nullptr;
    std::string viewportName, holderName, listName;
    float top = 0.0f, bottom = 0.0f;
};
struct ScrollList {
    LevelSelection::ScrollArea& scroll;
    engine::GameObject& holder;
    engine::RectTransform& list;
};
ScrollList scrollList(engine::Engine& e, const ScrollListDef& d);

/// A picture on an element; decorations let presses through.
engine::Image& image(engine::RectTransform& rt, Color color, const std::string& sprite = "RoundedRect",
                     bool takesPresses = true);
/// A picture element in one call; by default a decoration, letting presses through.
struct PictureDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    Color colour = kWhite; ///< a sprite in its own colours
    std::string sprite = "RoundedRect";
    bool takesPresses = false;
};
engine::Image& picture(engine::Engine& e, const PictureDef& d);

/// A text element, centred in its box.
struct TextDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    std::string words;
    float fontSize = 48.0f;
    Color colour = kWhite;
    bool bold = true;
};
engine::TextLabel& text(engine::Engine& e, const TextDef& d);

/// A rounded button with a soft shadow and a caption (none when empty) on its face.
struct ButtonDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    Color face = kGreen; ///< green: the go-ahead of most buttons
    std::string caption;
    float fontSize = 48.0f;
    Color captionColour = kWhite;
};
/// The button, named after its handler. It sits in an unnamed holder with its
/// shadow: show or hide the holder (the button's parent) to show or hide the whole button.
engine::Button& button(engine::Engine& e, const ButtonDef& d);

/// A button of the same look whose named object is the whole of it (shadow and
/// all) and carries the Button, for a button shown and hidden by itself.
engine::Button& wholeButton(engine::Engine& e, const ButtonDef& d);

/// The same as button, with its click bound to a handler of a component.
template <class T> engine::Button& button(engine::Engine& e, const ButtonDef& d, T& target, void (T::*handler)()) {
    engine::Button& b = button(e, d);
    b.onClick.bind(target, handler);
    return b;
}

/// The violet "<" back button of a screen's header: `d` says only its name, parent and place.
template <class T>
engine::Button& backButton(engine::Engine& e, ButtonDef d, T& target, void (T::*handler)()) {
    d.size = {130, 116};
    d.face = kViolet;
    d.caption = "<";
    d.fontSize = 80;
    return button(e, d, target, handler);
}

/// A rounded card with a drop shadow; what is put in it is drawn over its surface.
struct CardDef {
    std::string name;
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    Color colour = kPanel;
};
engine::GameObject& card(engine::Engine& e, const CardDef& d);

/// A full-screen dim layer that takes every press, so nothing under a panel is touched.
engine::GameObject& dimmed(engine::Engine& e, const char* name, engine::GameObject& parent);

/// A card that pops in when shown.
engine::GameObject& popCard(engine::Engine& e, const CardDef& d);

/// The ribbon across a card at height `y`, carrying its title (named `titleName`).
struct RibbonDef {
    std::string titleName;
    engine::GameObject* card = nullptr;
    float y = 0.0f;
    float width = 0.0f;
    Color colour = kOrange;
    std::string words;
};
engine::TextLabel& ribbon(engine::Engine& e, const RibbonDef& d);

/// A one-shot burst of gold stars on an object, for rewards; `scale` makes it bigger and faster.
engine::ParticleEffect& goldBurst(engine::GameObject& object, float scale = 1.0f);

/// The same burst drawn on the interface, over what comes before it on the canvas (a panel and its dim):
/// an element `name` under parent at `position`, flinging the stars from there.
engine::ParticleEffect& screenBurst(engine::Engine& e, const std::string& name, engine::GameObject& parent,
                                    glm::vec2 position, float scale = 1.0f);

/// A coin: a gold disc with a rim and a "$", `across` units wide (unnamed).
struct CoinIconDef {
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    float across = 80.0f;
};
engine::GameObject& coinIcon(engine::Engine& e, const CoinIconDef& d);

/// A dark pill holding a coin and the balance; returns the balance label, named "coinTxt".
engine::TextLabel& coinPill(engine::Engine& e, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position);

/// A meta screen's big gold title at the top, over its deeper drop shadow; the label is named "Title".
engine::TextLabel& screenTitle(engine::Engine& e, engine::GameObject& screen, const std::string& words);

/// A soft glow of the world behind a screen: a translucent dot `across` world units wide.
struct Glow {
    glm::vec2 at;
    float across;
    Color color;
};
/// The world behind a menu screen: an orthographic main camera showing the night
/// background at one world unit per 100 canvas units, and soft glows on it.
engine::GameObject& backdrop(engine::Engine& e, const std::string& cameraName, std::initializer_list<Glow> glows);

/// Gives a button the press feedback of the effects (springs down while held).
void pressFeedback(engine::GameObject& button);

/// Draws a lighter, darker version of a colour (k > 1 lighter, k < 1 darker).
Color shade(Color c, float k);
/// The colour seen through by `alpha` (0 clear, 1 opaque): for glows and veils of a palette colour.
Color withAlpha(Color c, float alpha);

} // namespace scenes::kit
