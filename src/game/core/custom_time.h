#pragma once
// CustomTime: a moment of the local wall clock to the second, as the profile
// stores it (six int32 keys under one base key). A date of 0 marks an empty
// timestamp, which is what a key that was never written reads as.
#include <cstdint>

struct CustomTime {
    std::int32_t date = 0;    ///< day of the month, 1..31
    std::int32_t hour = 0;    ///< 0..23
    std::int32_t min = 0;     ///< 0..59
    std::int32_t year = 0;    ///< four digits
    std::int32_t month = 0;   ///< 1..12
    std::int32_t seconds = 0; ///< 0..59

    /// The empty timestamp.
    CustomTime() = default;
    /// Note the order: year first, seconds last (not the order of the fields).
    CustomTime(std::int32_t year, std::int32_t month, std::int32_t date, std::int32_t hour, std::int32_t min,
               std::int32_t seconds)
        : date(date), hour(hour), min(min), year(year), month(month), seconds(seconds) {}

    bool operator==(const CustomTime&) const = default;
};
