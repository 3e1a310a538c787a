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
/// The menu icons, each for what its button opens: "GearIcon" (settings), "WheelIcon" (a small prize
/// wheel), "GiftIcon" (a wrapped gift) and "VideoCoinIcon" (a play button with a coin).
void defineIcons();
inline constexpr const char* kGearIcon = "GearIcon";
inline constexpr const char* kWheelIcon = "WheelIcon";
inline constexpr const char* kGiftIcon = "GiftIcon";
inline constexpr const char* kVideoCoinIcon = "VideoCoinIcon";

/// How a ball is patterned: a band round it, a tennis ball's seams, a beach
/// ball's wedges, a marbled bowling ball with finger holes, polished gold with
/// an engraved ring, or a disco ball's mirror tiles.
enum class BallPattern { Band, Seams, Wedges, Marble, Gilded, Tiles };

/// The look of a ball: its pattern in up to three colours (what each colour
/// paints depends on the pattern: base, then the pattern's marks, then a third).
struct BallLook {
    BallPattern pattern = BallPattern::Band;
    platform::Color base, accent, third;
};

/// Paints a lit, round ball of that look and registers it under `name` (once a name).
void defineBall(const std::string& name, const BallLook& look);

} // namespace scenes::art
