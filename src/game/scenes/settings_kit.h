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

/// The gear button `OpenSettings` under parent, opening that panel.
void settingsGear(engine::Engine& e, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                  engine::GameObject& panel);

} // namespace scenes
