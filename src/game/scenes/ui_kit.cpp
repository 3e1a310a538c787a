/*
 * Builds the objects that menu screens are made of and sets their components' values, leaving
 * movement and press handling to those components. Elements placed at a point come from rect;
 * picture and text add something visible to one, and buttons, cards, ribbons and coins are stacks
 * of these. Within a stack the order of creation matters, as a later sibling is drawn over an
 * earlier one, so shadows come first. Nothing is kept between calls: the caller gets references to
 * the parts it may need later.
 */
#include "game/scenes/ui_kit.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "game/content/content.h"
#include "game/effects/coustom_scale_effect.h"
#include "game/effects/press_effect.h"
#include "game/effects/screen_particles.h"

namespace scenes::kit {

engine::GameObject& canvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::GameObject& o = e.create(name);
    auto& c = o.add<engine::Canvas>();
    c.referenceResolution = {1080.0f, 1920.0f};
    c.fitInside = true; // the portrait layout, whole and centred, in a window of any shape
    c.sortingOrder = sortingOrder;
    return o;
}

// The anchors meet in a single point here, so size is the element's real size. band and scrollList
// spread the anchors afterwards, and along a spread axis size is an addition to the span between
// them, 0 meaning exactly that span.
engine::RectTransform& rect(engine::Engine& e, const RectDef& d) {
    engine::GameObject& o = e.create(d.name, d.parent);
    auto& rt = o.add<engine::RectTransform>();
    rt.setAnchors(d.anchor);
    rt.pivot = d.pivot;
    rt.anchoredPosition = glm::vec3(d.at, 0.0f);
    rt.size = d.size;
    return rt;
}

engine::RectTransform& stretch(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject& o = e.create(name, parent);
    auto& rt = o.add<engine::RectTransform>();
    rt.stretchToParent();
    return rt;
}

engine::RectTransform& cover(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::RectTransform& rt = stretch(e, name, parent);
    rt.coversScreen = true;
    return rt;
}

// Pressing is blocked by default here but let through by default in PictureDef, so a backing made
// with image stops presses and a decoration made with picture does not.
engine::Image& image(engine::RectTransform& rt, Color color, const std::string& sprite, bool takesPresses) {
    auto& img = rt.gameObject().add<engine::Image>();
    img.color = color;
    img.sprite = sprite;
    img.raycastTarget = takesPresses;
    return img;
}

engine::RectTransform& band(engine::Engine& e, const BandDef& d) {
    // Serves as both anchor and pivot height, so the band hangs from the top edge (1) or stands on
    // the bottom edge (0) without an offset.
    const float edge = d.top ? 1.0f : 0.0f;
    auto& rt = rect(e, {.name = d.name,
                        .parent = d.parent,
                        .anchor = {0.5f, edge},
                        .size = {0, d.height},
                        .pivot = {0.5f, edge}});
    rt.anchorMin = {0.0f, edge};
    rt.anchorMax = {1.0f, edge};
    image(rt, kNight, "Solid");
    return rt;
}

ScrollList scrollList(engine::Engine& e, const ScrollListDef& d) {
    const float top = d.top, bottom = d.bottom;
    auto& viewport = stretch(e, d.viewportName, d.screen);
    // Size is relative to the parent here, and the shift makes up for unequal margins. With top
    // 300 and bottom 100 on a 1920-unit screen the viewport is 1920 - 400 = 1520 tall and its
    // centre moves by (100 - 300) / 2 = -100, leaving 300 free above and 100 below.
    viewport.size = {0, -(top + bottom)};
    viewport.anchoredPosition = {0, (bottom - top) / 2, 0};
    auto& scroll = viewport.gameObject().add<LevelSelection::ScrollArea>();
    viewport.gameObject().add<engine::RectMask>(); // the list shows only inside its window
    engine::GameObject& holder = stretch(e, d.holderName, &viewport.gameObject()).gameObject();
    // Anchor and pivot are both at the top, so a change of height moves the bottom edge and leaves
    // the first row in place. The 1200 is a starting height.
    auto& list = rect(e, {.name = d.listName,
                          .parent = &holder,
                          .anchor = {0.5f, 1.0f},
                          .size = {0, 1200},
                          .pivot = {0.5f, 1.0f}});
    list.anchorMin = {0.0f, 1.0f};
    list.anchorMax = {1.0f, 1.0f};
    scroll.content = &list;
    return {scroll, holder, list};
}

engine::Image& picture(engine::Engine& e, const PictureDef& d) {
    return image(
        rect(e, {.name = d.name, .parent = d.parent, .anchor = d.anchor, .at = d.at, .size = d.size}),
        d.colour, d.sprite, d.takesPresses);
}

engine::TextLabel& text(engine::Engine& e, const TextDef& d) {
    auto& rt = rect(e, {.name = d.name, .parent = d.parent, .anchor = d.anchor, .at = d.at, .size = d.size});
    auto& label = rt.gameObject().add<engine::TextLabel>();
    label.text = d.words;
    label.fontSize = d.fontSize;
    label.color = d.colour;
    label.bold = d.bold;
    return label;
}

PaletteColour::operator Color() const { return content::shipped().palette.colours.at(name); }

Color withAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

// Below 1, k multiplies each channel; from 1 up, k - 1 is the share of the way to white. A channel
// of 0.8 becomes 0.56 at k = 0.7 and 0.8 + 0.2 * 0.1 = 0.82 at k = 1.1. At 2 it is white, and the
// clamp holds it there for larger k. Alpha is kept.
Color shade(Color c, float k) {
    auto ch = [k](float v) { return std::clamp(k >= 1.0f ? v + (1.0f - v) * (k - 1.0f) : v * k, 0.0f, 1.0f); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

namespace {

// A button's pieces: a holder keeping the shadow and the darker lip below the face
// together with it, and the face with a soft highlight and its caption.
struct ButtonParts {
    engine::GameObject& holder;
    engine::GameObject& face;
};
// The definition's name goes on the holder or on the face, as the caller says.
ButtonParts buttonParts(engine::Engine& e, const ButtonDef& d, bool nameTheHolder) {
    const glm::vec2 size = d.size;
    // The holder has no picture of its own; moving or hiding it takes the shadow, lip and face
    // along. One of the two objects gets the name and the other an empty one, so the name does not
    // occur twice.
    auto& holder = rect(e, {.name = nameTheHolder ? d.name : "",
                            .parent = d.parent,
                            .anchor = d.anchor,
                            .at = d.at,
                            .size = size});
    picture(
        e,
        {.parent = &holder.gameObject(), .at = {0, -14}, .size = size + glm::vec2(8, 8), .colour = kShade});
    // The same size as the face but 9 units lower, so a 9-unit strip shows along the bottom once
    // the face is drawn over it.
    picture(e, {.parent = &holder.gameObject(), .at = {0, -9}, .size = size, .colour = shade(d.face, 0.7f)});
    auto& rt = rect(e, {.name = nameTheHolder ? "" : d.name, .parent = &holder.gameObject(), .size = size});
    image(rt, d.face);
    // On a face 140 units tall the highlight is 53.2 tall and centred 37.8 below the top edge, so
    // it covers the part from 11.2 to 64.4 units down.
    picture(e, {.parent = &rt.gameObject(),
                .anchor = {0.5f, 1.0f},
                .at = {0, -size.y * 0.27f},
                .size = {size.x - 28, size.y * 0.38f},
                .colour = {1, 1, 1, 0.16f}});
    if (!d.caption.empty()) {
        auto& label = text(e, {.parent = &rt.gameObject(),
                               .at = {0, 2},
                               .size = size,
                               .words = d.caption,
                               .fontSize = d.fontSize,
                               .colour = d.captionColour});
        label.gameObject().get<engine::RectTransform>()->stretchToParent();
    }
    return {holder.gameObject(), rt.gameObject()};
}

} // namespace

// The Button and the press feedback go on the face, so the face shrinks while the shadow and lip
// stay still.
engine::Button& button(engine::Engine& e, const ButtonDef& d) {
    engine::GameObject& o = buttonParts(e, d, false).face;
    auto& b = o.add<engine::Button>();
    pressFeedback(o);
    return b;
}

// Here both go on the holder, so the shadow and lip shrink together with the face.
engine::Button& wholeButton(engine::Engine& e, const ButtonDef& d) {
    engine::GameObject& o = buttonParts(e, d, true).holder;
    auto& b = o.add<engine::Button>();
    pressFeedback(o);
    return b;
}

engine::GameObject& card(engine::Engine& e, const CardDef& d) {
    auto& holder =
        rect(e, {.name = d.name, .parent = d.parent, .anchor = d.anchor, .at = d.at, .size = d.size});
    picture(e, {.parent = &holder.gameObject(),
                .at = {0, -16},
                .size = d.size + glm::vec2(10, 10),
                .colour = kShade});
    // The surface takes presses, so a press between the card's controls does not fall through to a
    // layer behind it.
    picture(e, {.parent = &holder.gameObject(), .size = d.size, .colour = d.colour, .takesPresses = true});
    return holder.gameObject();
}

engine::GameObject& dimmed(engine::Engine& e, const char* name, engine::GameObject& parent) {
    auto& rt = cover(e, name, &parent);
    image(rt, kDim, "Solid");
    return rt.gameObject();
}

engine::GameObject& popCard(engine::Engine& e, const CardDef& d) {
    engine::GameObject& holder = card(e, d);
    auto& pop = holder.add<CoustomScaleEffect>();
    pop.isScaleUpAndDownOnToggle = true;
    pop.maxScaleUp = {1, 1, 1};
    pop.minScaleDown = {0, 0, 0};
    pop.upTime = 0.35f;
    pop.downTime = 0.15f;
    // OutBack runs a little past its target and settles back, so the card briefly grows beyond
    // full size as it opens.
    pop.easeType = engine::TweenType::OutBack;
    return holder;
}

engine::TextLabel& ribbon(engine::Engine& e, const RibbonDef& d) {
    const float y = d.y, width = d.width;
    picture(e, {.parent = d.card, .at = {0, y - 10}, .size = {width, 170}, .colour = shade(d.colour, 0.65f)});
    picture(e, {.parent = d.card, .at = {0, y}, .size = {width, 170}, .colour = d.colour});
    return text(e, {.name = d.titleName,
                    .parent = d.card,
                    .at = {0, y + 4},
                    .size = {width - 40, 160},
                    .words = d.words,
                    .fontSize = 104});
}

// scale multiplies speed, size and gravity but not the times, so a larger burst follows the same
// paths enlarged and lasts just as long.
engine::ParticleEffect& goldBurst(engine::GameObject& object, float scale) {
    auto& fx = object.add<engine::ParticleEffect>();
    fx.duration = 1.2f;
    fx.bursts = {{0.0f, 60}, {0.15f, 40}};
    fx.startSpeed = {2.0f * scale, 4.5f * scale};
    fx.startSize = {0.08f * scale, 0.16f * scale};
    fx.startLifetime = {0.8f, 1.4f};
    fx.gravity = {0, -4.0f * scale, 0};
    fx.sprite.shape = platform::SpriteShape::Star;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime = engine::Gradient({{0.0f, {1, 0.95f, 0.5f, 1}}, {0.6f, kGold}, {1.0f, {1, 0.6f, 0.1f, 0}}});
    return fx;
}

engine::ParticleEffect& screenBurst(engine::Engine& e, const std::string& name, engine::GameObject& parent,
                                    glm::vec2 position, float scale) {
    engine::GameObject& o = rect(e, {.name = name, .parent = &parent, .at = position}).gameObject();
    engine::ParticleEffect& fx = goldBurst(o, scale);
    // Deeper golds than in the world: these land on light cards.
    fx.colorOverLifetime = engine::Gradient({{0.0f, kGold}, {0.7f, kOrange}, {1.0f, {1.0f, 0.5f, 0.1f, 0}}});
    auto& screen = o.add<ScreenParticles>();
    screen.effect = &fx;
    screen.unit = 500.0f; // about as big as the burst looks half a screen in front of the camera
    // The stars are pictures only: where nothing draws, none are made (nor would the effect bear particles).
    int most = 0;
    if (!e.drawsNothing()) {
        // Adds up the stars of the whole effect, so the pool has a picture for each even if they
        // are all alive at once. A burst with cycles below 1 counts as one round; with one round
        // each the sum is 60 + 40 = 100.
        for (const engine::ParticleBurst& b : fx.bursts) most += b.count * std::max(1, b.cycles);
    }
    for (int i = 0; i < most; ++i) {
        engine::Image& star = picture(e, {.parent = &o, .sprite = "Star"});
        star.gameObject().setActive(false);
        screen.pool.push_back(&star);
    }
    return fx;
}

// The sizes are shares of across, so the coin keeps its proportions. At 80 units the gold disc is
// 67.2 wide, leaving a 6.4-unit rim of the base, the ring is 52.8 and the sign's font size is 40.
engine::GameObject& coinIcon(engine::Engine& e, const CoinIconDef& d) {
    const float across = d.across;
    auto& coin = rect(e, {.parent = d.parent, .anchor = d.anchor, .at = d.at, .size = {across, across}});
    image(coin, kDeepGold, "Circle", false);
    picture(e, {.parent = &coin.gameObject(),
                .size = {across * 0.84f, across * 0.84f},
                .colour = kGold,
                .sprite = "Circle"});
    picture(e, {.parent = &coin.gameObject(),
                .size = {across * 0.66f, across * 0.66f},
                .colour = shade(kDeepGold, 1.1f),
                .sprite = "Ring"});
    text(e, {.parent = &coin.gameObject(),
             .at = {0, 1},
             .size = {across, across},
             .words = "$",
             .fontSize = across * 0.5f,
             .colour = kDeepGold});
    return coin.gameObject();
}

// Two labels carry the same words, the deeper one 10 units lower and made first. The returned
// label is the front one, so changing its text later leaves the one behind unchanged.
engine::TextLabel& screenTitle(engine::Engine& e, engine::GameObject& screen, const std::string& words) {
    text(e, {.parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -310},
             .size = {1000, 150},
             .words = words,
             .fontSize = 124,
             .colour = kDeepGold});
    return text(e, {.name = "Title",
                    .parent = &screen,
                    .anchor = {0.5f, 1.0f},
                    .at = {0, -300},
                    .size = {1000, 150},
                    .words = words,
                    .fontSize = 124,
                    .colour = kGold});
}

engine::TextLabel& coinPill(engine::Engine& e, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position) {
    picture(e, {.parent = parent,
                .anchor = anchor,
                .at = position + glm::vec2(0, -6),
                .size = {348, 104},
                .colour = kShade});
    auto& pill =
        rect(e, {.name = "CoinPill", .parent = parent, .anchor = anchor, .at = position, .size = {340, 96}});
    image(pill, kPill, "RoundedRect", false);
    coinIcon(e, {.parent = &pill.gameObject(), .anchor = {0.0f, 0.5f}, .at = {50, 0}, .across = 80});
    auto& label = text(e, {.name = "coinTxt",
                           .parent = &pill.gameObject(),
                           .anchor = {0.0f, 0.5f},
                           .size = {230, 90},
                           .words = "00",
                           .fontSize = 54});
    // Pivoting on the left edge lets the position say where the text begins. The coin is centred
    // at 50 and 80 wide, so it ends at 90; the label runs from 100 to 330 inside the 340-unit
    // pill.
    label.gameObject().get<engine::RectTransform>()->pivot = {0.0f, 0.5f};
    label.gameObject().get<engine::RectTransform>()->anchoredPosition = {100, 2, 0};
    label.alignment = platform::TextAlign::Start;
    return label;
}

engine::GameObject& backdrop(engine::Engine& e, const std::string& cameraName, std::initializer_list<Glow> glows) {
    engine::GameObject& cam = e.create(cameraName);
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.add<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 9.6f; // half of the 1920-unit canvas height
    camera.backgroundColor = kNight;
    for (const Glow& g : glows) {
        engine::GameObject& o = e.create("");
        // The glows are objects of their own, not children of the camera, so moving the camera
        // does not carry them along.
        o.transform().setPosition({g.at, 2.0f});
        auto& s = o.add<engine::SpriteRenderer>();
        s.sprite.shape = platform::SpriteShape::SoftDot;
        s.size = {g.across, g.across};
        s.color = g.color;
    }
    return cam;
}

void pressFeedback(engine::GameObject& button) {
    auto& press = button.add<PressEffect>();
    press.minScale = {0.93f, 0.93f};
    press.maxScale = {1.0f, 1.0f};
}

} // namespace scenes::kit
