#pragma once
// The settings pieces of the menu screens and the pause panel: the gear that
// opens the panel and the panel itself.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace scenes {

/// The settings panel on a canvas of its own over the screen (hidden): the dim `SettingsPanel`
/// holding `MusicToggle`, `SoundToggle`, `VibrationToggle` (their labels `musicTxt`, `soundTxt`,
/// `vibrationTxt`) and the close control `ClosePanel`.
engine::GameObject& settingsPanel(engine::Engine& e);

/// The gear button `OpenSettings`: where it sits (as a kit definition has it) and the panel it opens.
struct SettingsGearDef {
    engine::GameObject* parent = nullptr;
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 at{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    engine::GameObject* panel = nullptr;
};
void settingsGear(engine::Engine& e, const SettingsGearDef& d);

} // namespace scenes
