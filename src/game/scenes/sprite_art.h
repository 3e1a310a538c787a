#pragma once
// Pictures the menu scenes draw that the built-in shapes do not cover, painted
// into pixels once and registered as named sprites.
#include <string>

namespace scenes::art {

/// "LevelStars0", "LevelStars1", "LevelStars2": two star slots, that many of them lit.
void defineLevelStars();
/// The sprite name for a number of stars (0..2).
std::string levelStarsSprite(int stars);

} // namespace scenes::art
