/*
 * Turns stored calendar timestamps into elapsed time, remaining time and reward counts. An
 * operation that needs the clock reads it once, puts that reading and the stored start on one
 * scale of seconds, and subtracts. The three GetTimeDifrance forms share this path but differ in
 * who restarts the timer: the key form stores the new start itself, the currentTime form hands it
 * back, and the plain form does neither. An empty or impossible start counts as zero time passed,
 * so it never completes a wait.
 */
#include "game/core/time_manager.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "engine/engine.h"
#include "game/core/player_data.h"

namespace {

using Seconds = std::int64_t;

// Seconds of a calendar reading on one continuous count (days since 1970 as the
// calendar counts them, no time zone); nullopt when it is no real date and time.
std::optional<Seconds> calendarSeconds(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // Ranges are checked before the chrono types are built: a negative month or day would become a
    // huge unsigned value, and those types hold only small numbers.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok()) return std::nullopt; // 31 April, 29 February of a common year
    // 2 January 1970, 01:01:01 is day 1, so 86400 + 3600 + 60 + 1 = 90061.
    return Seconds{sys_days(ymd).time_since_epoch().count()} * 86400 + hour * 3600 + minute * 60 + second;
}

// A stored timestamp as a point on that count; nullopt for an empty or impossible one.
std::optional<Seconds> secondsOf(const CustomTime& t) {
    if (t.date == 0) return std::nullopt;
    return calendarSeconds(t.year, t.month, t.date, t.hour, t.min, t.seconds);
}

// One reading of the clock serves a whole operation, so its parts agree.
struct Now {
    CustomTime time;
    Seconds seconds;
};

// The engine is looked up on each call, so timers follow the current engine's clock; the system
// clock serves only when there is no engine.
const platform::WallClock& wallClock() {
    static const platform::SystemClock system;
    if (engine::Engine* e = engine::Engine::currentOrNull()) return e->clock();
    return system;
}

Now readClock() {
    const platform::LocalDateTime t = wallClock().localNow();
    return {CustomTime(t.year, t.month, t.day, t.hour, t.minute, t.second),
            calendarSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second).value_or(0)};
}

TimeManager::TimeSpan span(Seconds s) { return std::chrono::duration_cast<TimeManager::TimeSpan>(std::chrono::seconds(s)); }

// A start ahead of the clock gives a negative span. If the clock is set back one hour, the timer
// needs that hour again on top of what was left of its wait.
TimeManager::TimeSpan passed(const CustomTime& last, const Now& now) {
    const auto from = secondsOf(last);
    return from ? span(now.seconds - *from) : TimeManager::TimeSpan::zero();
}

// With a start at 12:00:00, a wait of 300 s and a clock at 12:01:40, 200 s remain. Once the wait
// is over the result turns negative.
TimeManager::TimeSpan remaining(const CustomTime& last, Seconds wait, const Now& now) {
    const auto from = secondsOf(last);
    return from ? span(*from + wait - now.seconds) : TimeManager::TimeSpan::zero();
}

// Whole seconds of a span, truncated toward zero.
Seconds wholeSeconds(TimeManager::TimeSpan s) { return std::chrono::duration_cast<std::chrono::seconds>(s).count(); }

// totalReward only ever grows; a count past the int32 range stops at its top.
void addRewards(std::int32_t& totalReward, Seconds count) {
    // Added in 64 bits so that the cap applies before narrowing: 2147483647 + 2 stays 2147483647
    // instead of wrapping.
    const Seconds sum = Seconds{totalReward} + count;
    totalReward = static_cast<std::int32_t>(std::min<Seconds>(sum, std::numeric_limits<std::int32_t>::max()));
}

// A wait below one minute would divide by zero; callers pass 5 and 240.
Seconds waitSeconds(int totalWaitInmin) { return Seconds{std::max(totalWaitInmin, 1)} * 60; }

// Two is the least width, not a limit: 5 gives "05" and 123 stays "123".
std::string twoDigits(Seconds v) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
    return text;
}

} // namespace

bool TimeManager::IsValid(const CustomTime& time) { return secondsOf(time).has_value(); }

CustomTime TimeManager::GetCurrentTime() { return readClock().time; }

std::string TimeManager::GetCurrentTimeInString() {
    const CustomTime t = readClock().time;
    return twoDigits(t.hour) + ":" + twoDigits(t.min);
}

TimeManager::TimeSpan TimeManager::TimePassed(const CustomTime& LastTime) { return passed(LastTime, readClock()); }

double TimeManager::TimePassedInSeconds(const CustomTime& LastTime) {
    return std::chrono::duration<double>(TimePassed(LastTime)).count();
}

// The fraction is kept: 129600 s gives 1.5 days.
double TimeManager::TimePassedInDays(const CustomTime& LastTime) { return TimePassedInSeconds(LastTime) / 86400.0; }

TimeManager::TimeSpan TimeManager::TimeRemaining(const CustomTime& LastTime, int WaitTotalSec) {
    return remaining(LastTime, WaitTotalSec, readClock());
}

std::string TimeManager::GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, std::string_view key,
                                         int totalWaitInmin) {
    const Now now = readClock();
    const CustomTime last = PlayerData::GetTime(key);
    const TimeSpan sincelast = passed(last, now);
    const Seconds elapsed = wholeSeconds(sincelast);
    const Seconds wait = waitSeconds(totalWaitInmin);
    // With a 5-minute wait and 750 s passed, 750 / 300 adds 2 rewards.
    if (elapsed >= wait) addRewards(totalReward, elapsed / wait);
    if (sincelast - span(wait) >= TimeSpan::zero()) {
        // The flag is only ever set to true, so the caller must clear it before asking again.
        canGiveReward = true;
        // The wait restarts now; time beyond the last whole wait is dropped.
        PlayerData::SetTime(key, now.time);
        return "";
    }
    return GetTimeSpanDifranceInString(remaining(last, wait, now));
}

std::string TimeManager::GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, const CustomTime& LastTime,
                                         int totalWaitInmin) {
    const Now now = readClock();
    const TimeSpan sincelast = passed(LastTime, now);
    const Seconds elapsed = wholeSeconds(sincelast);
    const Seconds wait = waitSeconds(totalWaitInmin);
    // The division rounds up, then the first wait is taken off. With a wait of 300 s, 600 s gives
    // 899 / 300 - 1 = 1 and 601 s gives 900 / 300 - 1 = 2.
    if (elapsed > wait) addRewards(totalReward, (elapsed + wait - 1) / wait - 1);
    if (sincelast - span(wait) >= TimeSpan::zero()) {
        canGiveReward = true;
        return "";
    }
    return GetTimeSpanDifranceInString(remaining(LastTime, wait, now));
}

std::string TimeManager::GetTimeDifrance(bool& canGiveReward, std::int32_t& totalReward, CustomTime& currentTime,
                                         const CustomTime& LastTime, int totalWaitInmin) {
    const Now now = readClock();
    const TimeSpan sincelast = passed(LastTime, now);
    const Seconds elapsed = wholeSeconds(sincelast);
    const Seconds wait = waitSeconds(totalWaitInmin);
    if (elapsed >= wait) addRewards(totalReward, elapsed / wait);
    if (sincelast - span(wait) >= TimeSpan::zero()) {
        canGiveReward = true;
        // Written only when the wait is over. Until the caller saves it as the new start, a
        // further call with the old LastTime adds the rewards again.
        currentTime = now.time;
        return "";
    }
    return GetTimeSpanDifranceInString(remaining(LastTime, wait, now));
}

std::string TimeManager::ToString(const CustomTime& date) {
    return std::to_string(date.date) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year) + "    -" +
           std::to_string(date.hour) + ":" + std::to_string(date.min);
}

std::string TimeManager::GetTimeSpanDifranceInString(TimeSpan difference) {
    const bool negative = difference < TimeSpan::zero();
    // The sign is taken off first, so that the divisions and remainders below work on a positive
    // number.
    const std::int64_t ms = negative ? -difference.count() : difference.count();
    const Seconds total = ms / 1000;
    const Seconds days = total / 86400;
    std::string out = negative ? "-" : "";
    if (days > 0) out += std::to_string(days) + ".";
    // 93784 s is one day and 7384 s, which gives "1.02:03:04".
    out += twoDigits(total / 3600 % 24) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
    if (const std::int64_t fraction = ms % 1000; fraction != 0) {
        char text[16];
        // Milliseconds are scaled to seven digits, so 50 ms becomes 500000 and prints as
        // ".0500000".
        std::snprintf(text, sizeof text, ".%07lld", static_cast<long long>(fraction * 10000));
        out += text;
    }
    return out;
}
