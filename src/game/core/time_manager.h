#pragma once
// TimeManager: the wall-clock rules of the timed rewards (the free spin, the
// daily reward). A timer is a stored CustomTime marking when its current wait
// began; the screens call the cooldown operation GetTimeDifrance once a second.
// Time is local calendar time read from the engine's wall clock, and
// differences are taken between calendar readings, so a change of time zone or
// daylight-saving time counts as the clock moving. A timestamp that is empty
// (date 0) or is not a real date and time reads as no time at all.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/custom_time.h"

class TimeManager {
public:
    TimeManager() = delete;

    /// A signed span of time (whole seconds here, as every reading is to the second).
    using TimeSpan = std::chrono::milliseconds;

    /// The local clock now, to the second.
    static CustomTime GetCurrentTime();
    /// The local time now as "HH:mm" (09:05).
    static std::string GetCurrentTimeInString();

    /// Now minus LastTime (negative when LastTime lies ahead); zero for an empty timestamp.
    static TimeSpan TimePassed(const CustomTime& LastTime);
    static double TimePassedInSeconds(const CustomTime& LastTime);
    static double TimePassedInDays(const CustomTime& LastTime);
    /// LastTime plus the wait, minus now; zero for an empty timestamp.
    static TimeSpan TimeRemaining(const CustomTime& LastTime, int WaitTotalSec);

    /// The cooldown of the timer stored under key, with a wait of totalWaitInmin (at least 1) minutes.
    /// When the wait is over: adds the number of whole waits passed to totalReward, sets
    /// canGiveReward, restarts the wait from now (storing it under key) and returns "".
    /// Otherwise returns the remaining time as text and changes nothing.
    static std::string GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, std::string_view key,
                                       int totalWaitInmin);
    /// The same test on a given timestamp, storing nothing. It counts one reward for
    /// every wait started after the first (2 waits: 1; 2 waits and 1 s: 2).
    static std::string GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, const CustomTime& LastTime,
                                       int totalWaitInmin);
    /// Counts like the key form and, when the wait is over, hands the current time
    /// back through currentTime for the caller to store.
    static std::string GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, CustomTime& currentTime,
                                       const CustomTime& LastTime, int totalWaitInmin);

    /// True for a timestamp that is a real date and time (false: empty or damaged).
    static bool IsValid(const CustomTime& time);

    /// "7/3/2024    -9:5": day/month/year, four spaces and "-", hour:minute, no leading zeros.
    static std::string ToString(const CustomTime& date);

private:
    /// "hh:mm:ss", after "d." from one day on, "-" first when negative.
    static std::string GetTimeSpanDifranceInString(TimeSpan difference);
};
