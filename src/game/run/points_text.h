#pragma once
// The game's "0,0" number pattern for points and coins: digits grouped by
// thousands with a comma and at least two digits (5 -> "05", 1300 -> "1,300",
// -20 -> "-20").
#include <cstdint>
#include <string>

std::string formatGrouped(std::int64_t value);
