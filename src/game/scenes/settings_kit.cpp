/*
 * Builds a hidden settings panel and, separately, the gear button that shows it. A screen calls
 * settingsPanel first, because settingsGear needs a pointer to the object it returns. After that
 * the two meet only in that object's active flag: the gear sets it and the OK button clears it.
 * The three switches call the SettingsPanel component, which also holds pointers to their labels.
 */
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
    // The button gets no caption of its own, as the label made below takes that place.
    auto& b = button(e, {.name = name, .parent = &body, .at = {0, y}, .size = {600, 140}, .face = face},
                     panel, handler);
    auto& label = text(e, {.name = labelName,
                           .parent = &b.gameObject(),
                           .at = {0, 2},
                           .size = {560, 120},
                           .words = "",
                           .fontSize = 62});
    label.gameObject().get<engine::RectTransform>()->stretchToParent();
    return label;
}

} // namespace

GameObject& settingsPanel(engine::Engine& e) {
    GameObject& layer = canvas(e, "SettingsCanvas", 5);
    GameObject& panelObject = dimmed(e, "SettingsPanel", layer);
    auto& panel = panelObject.add<SettingsPanel>();

    GameObject& body =
        popCard(e, {.name = "SettingsCard", .parent = &panelObject, .at = {0, 40}, .size = {800, 860}});
    ribbon(e, {.card = &body, .y = 380, .width = 620, .colour = kTeal, .words = "Settings"});
    // The rows are 170 apart (185, 15, -155) and 140 high, which leaves 30 between them.
    panel.musicTxt = &toggle(e, body, "MusicToggle", "musicTxt", 185, kViolet, panel, &SettingsPanel::MusicToggle);
    panel.soundTxt = &toggle(e, body, "SoundToggle", "soundTxt", 15, kOrange, panel, &SettingsPanel::SoundToggle);
    panel.vibrationTxt =
        &toggle(e, body, "VibrationToggle", "vibrationTxt", -155, kPink, panel, &SettingsPanel::VibrationToggle);

    // The click handler outlives this function, so it holds a Ref and tests it before use.
    engine::Ref<GameObject> self(panelObject);
    button(e, {.name = "ClosePanel",
               .parent = &body,
               .at = {0, -320},
               .size = {360, 120},
               .caption = "OK",
               .fontSize = 60})
        .onClick.bind([self] {
            if (self) self->setActive(false);
        });
    // Only the panel is switched off, not the canvas that holds it, so turning this one object on
    // is enough to show everything.
    panelObject.setActive(false);
    return panelObject;
}

void settingsGear(engine::Engine& e, const SettingsGearDef& d) {
    const glm::vec2 size = d.size;
    // Defines the icons before the gear picture names one of them.
    art::defineIcons();
    auto& gear = button(e, {.name = "OpenSettings",
                            .parent = d.parent,
                            .anchor = d.anchor,
                            .at = d.at,
                            .size = size,
                            .face = kDusk});
    // Measured on the shorter side so the icon stays square and inside the button: a 120 by 100
    // button gets an icon 72 across.
    const float across = std::min(size.x, size.y) * 0.72f;
    picture(e, {.parent = &gear.gameObject(), .size = {across, across}, .sprite = art::kGearIcon});
    // The panel pointer is followed right here, so d.panel must be set. The handler keeps its own
    // Ref, and d itself need not outlive the call.
    engine::Ref<GameObject> shown(*d.panel);
    gear.onClick.bind([shown] {
        if (shown) shown->setActive(true);
    });
}

} // namespace scenes
