#pragma once
// Sprites by name, as images and scenes refer to them. The built-in shapes
// are always there ("Solid", "Circle", "RoundedRect", "SoftDot", "Ring",
// "Star"); scenes and services add pictures under their own names.
#include <string>

#include "platform/draw_list.h"

namespace engine::sprites {

/// Adds or replaces a named sprite.
void define(const std::string& name, platform::Sprite sprite);
/// The sprite of a name; a plain rectangle for "" and for unknown names (logged once per name).
platform::Sprite find(const std::string& name);
bool has(const std::string& name);

} // namespace engine::sprites
