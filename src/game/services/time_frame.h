#pragma once
// TimeFrame: the unit of a reminder's delay.
#include <cstdint>

enum class TimeFrame : std::int32_t { Hours = 0, Min = 1, Sec = 2 };
