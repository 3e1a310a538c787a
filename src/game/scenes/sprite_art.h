#pragma once
// Pictures the menu scenes draw that the built-in shapes do not cover, painted
// into pixels once and registered as named sprites.
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace scenes::art {

/// "LevelStars0", "LevelStars1", "LevelStars2": two star slots, that many of them lit.
void defineLevelStars();
/// The sprite name for a number of stars (0..2).
std::string levelStarsSprite(int stars);

/// "SpinWheel": a prize wheel of one sector per colour, sector 0 centred at the
/// top and the others following clockwise, parted by white spokes inside a gold rim.
void defineSpinWheel(const std::vector<platform::Color>& sectors);
inline constexpr const char* kSpinWheelSprite = "SpinWheel";

} // namespace scenes::art
