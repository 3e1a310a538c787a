#pragma once
// Fades placed in the screens: a glow that breathes behind a button, the
// "hold to walk" hint of a level, and a one-off shine behind a panel's title.
// Each is one call in a scene file.
#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

/// A soft glow behind a button (made with kit::button) that fades in whenever it is shown and then breathes.
/// With whileActive, the glow is shown exactly while that object is, e.g. a CLAIM label shown while a reward waits.
engine::GameObject& glowBehind(engine::Engine& e, engine::Button& button, engine::GameObject* whileActive = nullptr,
                               kit::Color color = kit::kGold);

/// The level's "hold to walk" hint, `holdHint`, low on the screen; it breathes until the first hold.
engine::GameObject& holdHint(engine::Engine& e, engine::GameObject& hud);

/// A shine that flashes up and fades once each time `parent` is shown; add it before what it should lie behind.
engine::GameObject& shine(engine::Engine& e, engine::GameObject& parent, glm::vec2 at, glm::vec2 size,
                          kit::Color color = kit::kGold);

} // namespace scenes
