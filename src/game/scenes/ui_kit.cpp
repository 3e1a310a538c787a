#include "game/scenes/ui_kit.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "game/effects/press_effect.h"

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

Color shade(Color c, float k) {
    auto ch = [k](float v) { return std::clamp(k >= 1.0f ? v + (1.0f - v) * (k - 1.0f) : v * k, 0.0f, 1.0f); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

engine::Button& button(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, Color face, const std::string& caption, float fontSize,
                       Color captionColor) {
    // The holder keeps the shadow and the darker lip below the face together with it.
    auto& holder = rect(e, "", parent, anchor, position, size);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -14}, size + glm::vec2(8, 8), kShade);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -9}, size, shade(face, 0.7f));
    auto& rt = rect(e, name, &holder.gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    image(rt, face);
    // A soft highlight across the top half of the face.
    picture(e, "", &rt.gameObject(), {0.5f, 1.0f}, {0, -size.y * 0.27f}, {size.x - 28, size.y * 0.38f},
            {1, 1, 1, 0.16f});
    if (!caption.empty()) {
        auto& label = text(e, "", &rt.gameObject(), {0.5f, 0.5f}, {0, 2}, size, caption, fontSize, captionColor);
        label.gameObject().get<engine::RectTransform>()->stretchToParent();
    }
    auto& b = rt.gameObject().add<engine::Button>();
    pressFeedback(rt.gameObject());
    return b;
}

engine::GameObject& card(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, Color color) {
    auto& holder = rect(e, name, parent, anchor, position, size);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, -16}, size + glm::vec2(10, 10), kShade);
    picture(e, "", &holder.gameObject(), {0.5f, 0.5f}, {0, 0}, size, color, "RoundedRect", true);
    return holder.gameObject();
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

void pressFeedback(engine::GameObject& button) {
    auto& press = button.add<PressEffect>();
    press.minScale = {0.93f, 0.93f};
    press.maxScale = {1.0f, 1.0f};
}

} // namespace scenes::kit
