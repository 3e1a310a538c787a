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

engine::RectTransform& rect(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    engine::GameObject& o = e.create(name, parent);
    auto& rt = o.add<engine::RectTransform>();
    rt.setAnchors(anchor);
    rt.pivot = pivot;
    rt.anchoredPosition = glm::vec3(position, 0.0f);
    rt.size = size;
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

engine::Image& image(engine::RectTransform& rt, Color color, const std::string& sprite, bool takesPresses) {
    auto& img = rt.gameObject().add<engine::Image>();
    img.color = color;
    img.sprite = sprite;
    img.raycastTarget = takesPresses;
    return img;
}

engine::RectTransform& band(engine::Engine& e, const std::string& name, engine::GameObject* parent, bool top,
                            float height) {
    const float edge = top ? 1.0f : 0.0f;
    auto& rt = rect(e, name, parent, {0.5f, edge}, {0, 0}, {0, height}, {0.5f, edge});
    rt.anchorMin = {0.0f, edge};
    rt.anchorMax = {1.0f, edge};
    image(rt, kNight, "Solid");
    return rt;
}

ScrollList scrollList(engine::Engine& e, engine::GameObject& screen, const std::string& viewportName,
                      const std::string& holderName, const std::string& listName, float top, float bottom) {
    auto& viewport = stretch(e, viewportName, &screen);
    viewport.size = {0, -(top + bottom)};
    viewport.anchoredPosition = {0, (bottom - top) / 2, 0};
    auto& scroll = viewport.gameObject().add<LevelSelection::ScrollArea>();
    viewport.gameObject().add<engine::RectMask>(); // the list shows only inside its window
    engine::GameObject& holder = stretch(e, holderName, &viewport.gameObject()).gameObject();
    auto& list = rect(e, listName, &holder, {0.5f, 1.0f}, {0, 0}, {0, 1200}, {0.5f, 1.0f});
    list.anchorMin = {0.0f, 1.0f};
    list.anchorMax = {1.0f, 1.0f};
    scroll.content = &list;
    return {scroll, holder, list};
}

engine::Image& picture(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, Color color, const std::string& sprite, bool takesPresses) {
    return image(rect(e, name, parent, anchor, position, size), color, sprite, takesPresses);
}

engine::TextLabel& text(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, const std::string& words, float fontSize, Color color,
                        bool bold) {
    auto& rt = rect(e, name, parent, anchor, position, size);
    auto& label = rt.gameObject().add<engine::TextLabel>();
    label.text = words;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    return label;
}

PaletteColour::operator Color() const { return content::shipped().palette.colours.at(name); }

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
ButtonParts buttonParts(engine::Engine& e, const std::string& holderName, const std::string& faceName,
                        engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, Color face,
                        const std::string& caption, float fontSize, Color captionColor) {
    auto& holder = rect(e, holderName, parent, anchor, position, size);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -14}, size + glm::vec2(8, 8), kShade);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -9}, size, shade(face, 0.7f));
    auto& rt = rect(e, faceName, &holder.gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    image(rt, face);
    picture(e, "", &rt.gameObject(), {0.5f, 1.0f}, {0, -size.y * 0.27f}, {size.x - 28, size.y * 0.38f},
            {1, 1, 1, 0.16f});
    if (!caption.empty()) {
        auto& label = text(e, "", &rt.gameObject(), {0.5f, 0.5f}, {0, 2}, size, caption, fontSize, captionColor);
        label.gameObject().get<engine::RectTransform>()->stretchToParent();
    }
    return {holder.gameObject(), rt.gameObject()};
}

} // namespace

engine::Button& button(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, Color face, const std::string& caption, float fontSize,
                       Color captionColor) {
    engine::GameObject& o = buttonParts(e, "", name, parent, anchor, position, size, face, caption, fontSize,
                                        captionColor).face;
    auto& b = o.add<engine::Button>();
    pressFeedback(o);
    return b;
}

engine::Button& wholeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, Color face, const std::string& caption,
                            float fontSize, Color captionColor) {
    engine::GameObject& o = buttonParts(e, name, "", parent, anchor, position, size, face, caption, fontSize,
                                        captionColor).holder;
    auto& b = o.add<engine::Button>();
    pressFeedback(o);
    return b;
}

engine::GameObject& card(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, Color color) {
    auto& holder = rect(e, name, parent, anchor, position, size);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -16}, size + glm::vec2(10, 10), kShade);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, 0}, size, color, "RoundedRect", true);
    return holder.gameObject();
}

engine::GameObject& dimmed(engine::Engine& e, const char* name, engine::GameObject& parent) {
    auto& rt = cover(e, name, &parent);
    image(rt, kDim, "Solid");
    return rt.gameObject();
}

engine::GameObject& popCard(engine::Engine& e, const char* name, engine::GameObject& parent, glm::vec2 at, glm::vec2 size) {
    engine::GameObject& holder = card(e, name, &parent, {0.5f, 0.5f}, at, size);
    auto& pop = holder.add<CoustomScaleEffect>();
    pop.isScaleUpAndDownOnToggle = true;
    pop.maxScaleUp = {1, 1, 1};
    pop.minScaleDown = {0, 0, 0};
    pop.upTime = 0.35f;
    pop.downTime = 0.15f;
    pop.easeType = engine::TweenType::OutBack;
    return holder;
}

engine::TextLabel& ribbon(engine::Engine& e, const char* titleName, engine::GameObject& cardObject, float y, float width,
                          Color color, const char* words) {
    picture(e, "", &cardObject, {0.5f, 0.5f}, {0, y - 10}, {width, 170}, shade(color, 0.65f));
    picture(e, "", &cardObject, {0.5f, 0.5f}, {0, y}, {width, 170}, color);
    return text(e, titleName, &cardObject, {0.5f, 0.5f}, {0, y + 4}, {width - 40, 160}, words, 104, kWhite);
}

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
    engine::GameObject& o = rect(e, name, &parent, {0.5f, 0.5f}, position, {0, 0}).gameObject();
    engine::ParticleEffect& fx = goldBurst(o, scale);
    // Deeper golds than in the world: these land on light cards.
    fx.colorOverLifetime = engine::Gradient({{0.0f, kGold}, {0.7f, kOrange}, {1.0f, {1.0f, 0.5f, 0.1f, 0}}});
    auto& screen = o.add<ScreenParticles>();
    screen.effect = &fx;
    screen.unit = 500.0f; // about as big as the burst looks half a screen in front of the camera
    int most = 0;
    for (const engine::ParticleBurst& b : fx.bursts) most += b.count * std::max(1, b.cycles);
    for (int i = 0; i < most; ++i) {
        engine::Image& star = picture(e, "", &o, {0.5f, 0.5f}, {0, 0}, {0, 0}, kWhite, "Star");
        star.gameObject().setActive(false);
        screen.pool.push_back(&star);
    }
    return fx;
}

engine::GameObject& coinIcon(engine::Engine& e, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                             float across) {
    auto& coin = rect(e, "", parent, anchor, position, {across, across});
    image(coin, kDeepGold, "Circle", false);
    picture(e, "", &coin.gameObject(), {0.5f, 0.5f}, {0, 0}, {across * 0.84f, across * 0.84f}, kGold, "Circle");
    picture(e, "", &coin.gameObject(), {0.5f, 0.5f}, {0, 0}, {across * 0.66f, across * 0.66f},
            shade(kDeepGold, 1.1f), "Ring");
    text(e, "", &coin.gameObject(), {0.5f, 0.5f}, {0, 1}, {across, across}, "$", across * 0.5f, kDeepGold);
    return coin.gameObject();
}

engine::TextLabel& coinPill(engine::Engine& e, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position) {
    picture(e, "", parent, anchor, position + glm::vec2(0, -6), {348, 104}, kShade);
    auto& pill = rect(e, "CoinPill", parent, anchor, position, {340, 96});
    image(pill, {0.05f, 0.04f, 0.14f, 0.78f}, "RoundedRect", false);
    coinIcon(e, &pill.gameObject(), {0.0f, 0.5f}, {50, 0}, 80);
    auto& label = text(e, "coinTxt", &pill.gameObject(), {0.0f, 0.5f}, {0, 0}, {230, 90}, "00", 54, kWhite);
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
