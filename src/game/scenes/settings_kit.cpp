#include "game/scenes/settings_kit.h"

#include <algorithm>

#include "game/meta/settings_panel.h"
#include "game/scenes/sprite_art.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;
using namespace kit;

namespace {

// A wide switch button whose label the panel keeps up to date.
engine::TextLabel& toggle(engine::Engine& e, GameObject& body, const char* name, const char* labelName, float y,
                          Color face, SettingsPanel& panel, void (SettingsPanel::*handler)()) {
    auto& b = button(e, name, &body, {0.5f, 0.5f}, {0, y}, {600, 140}, face, "", 0, panel, handler);
    auto& label = text(e, labelName, &b.gameObject(), {0.5f, 0.5f}, {0, 2}, {560, 120}, "", 62, kWhite);
    label.gameObject().get<engine::RectTransform>()->stretchToParent();
    return label;
}

} // namespace

GameObject& settingsPanel(engine::Engine& e) {
    GameObject& layer = canvas(e, "SettingsCanvas", 5);
    GameObject& panelObject = dimmed(e, "SettingsPanel", layer);
    auto& panel = panelObject.add<SettingsPanel>();

    GameObject& body = popCard(e, "SettingsCard", panelObject, {0, 40}, {800, 860});
    ribbon(e, "", body, 380, 620, kTeal, "Settings");
    panel.musicTxt = &toggle(e, body, "MusicToggle", "musicTxt", 185, kViolet, panel, &SettingsPanel::MusicToggle);
    panel.soundTxt = &toggle(e, body, "SoundToggle", "soundTxt", 15, kOrange, panel, &SettingsPanel::SoundToggle);
    panel.vibrationTxt =
        &toggle(e, body, "VibrationToggle", "vibrationTxt", -155, kPink, panel, &SettingsPanel::VibrationToggle);

    engine::Ref<GameObject> self(panelObject);
    button(e, "ClosePanel", &body, {0.5f, 0.5f}, {0, -320}, {360, 120}, kGreen, "OK", 60).onClick.bind([self] {
        if (self) self->setActive(false);
    });
    panelObject.setActive(false);
    return panelObject;
}

void settingsGear(engine::Engine& e, GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                  GameObject& panel) {
    art::defineIcons();
    auto& gear = button(e, "OpenSettings", &parent, anchor, position, size, kDusk, "", 0);
    const float across = std::min(size.x, size.y) * 0.72f;
    picture(e, "", &gear.gameObject(), {0.5f, 0.5f}, {0, 0}, {across, across}, kWhite, art::kGearIcon);
    engine::Ref<GameObject> shown(panel);
    gear.onClick.bind([shown] {
        if (shown) shown->setActive(true);
    });
}

} // namespace scenes
