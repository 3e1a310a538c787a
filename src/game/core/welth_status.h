#pragma once
#include <cstdint>

/// The wealth tier of the player character in a level, from rags to riches.
enum class welthStatus : std::int32_t {
    Poor = 0,
    BelowNormal = 1,
    Normal = 2,
    BelewRich = 3,
    Rich = 4,
    Business = 5,
    Bling = 6,
};

/// The tier's name as the game writes it ("Poor" ... "Bling").
const char* welthStatusName(welthStatus s);
