#pragma once
// Bounds on values that come from outside (the profile can be damaged or edited
// by hand) before they enter arithmetic: the stored level decides how many
// objects a level and the grid create, and sums of stored amounts must not
// overflow.
#include <cstdint>
#include <string_view>

namespace bounds {

/// The highest level index the game plays (shown to the player as level 1000).
/// Level 999 builds a track of 1,200 patches; anything above reads as 999.
inline constexpr std::int32_t kMaxLevel = 999;

/// The level index stored under key ("Level", "SelectedLevel"), or defaultValue
/// when it is missing, clamped to 0..kMaxLevel.
std::int32_t storedLevel(std::string_view key, std::int32_t defaultValue);

/// a + b, or the nearest int32 when the sum does not fit.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b);
/// a x b, or the nearest int32 when the product does not fit.
std::int32_t saturatingMul(std::int32_t a, std::int32_t b);

} // namespace bounds
