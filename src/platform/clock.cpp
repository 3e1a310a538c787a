/*
 * Converts between moments and local calendar time, and computes a clock whose reading is a base
 * plus offset_. The base is the source, or frozenAt_ while frozen. freeze adjusts offset_ when the
 * clock resumes, so the reading does not jump.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

LocalDateTime WallClock::localNow() const { return toLocal(now()); }

AdjustableClock::AdjustableClock(std::shared_ptr<const WallClock> source) : source_(std::move(source)) {}

SystemTime AdjustableClock::now() const { return (frozen_ ? frozenAt_ : source_->now()) + offset_; }

void AdjustableClock::set(SystemTime moment) { offset_ = moment - (frozen_ ? frozenAt_ : source_->now()); }

void AdjustableClock::freeze(bool frozen) {
    // Repeating the same state must do nothing: a second release would add the gap again.
    if (frozen == frozen_) return;
    if (frozen) {
        frozenAt_ = source_->now();
    } else {
        // Keep the reading continuous when the clock starts running again.
        offset_ += frozenAt_ - source_->now();
    }
    frozen_ = frozen;
}

LocalDateTime toLocal(SystemTime t) {
    using namespace std::chrono;
    // Flooring keeps the milliseconds non-negative before 1970: -0.25 s becomes second -1 plus 750
    // ms.
    const auto secs = floor<seconds>(t);
    const std::time_t tt = system_clock::to_time_t(secs);
    std::tm tm{};
    localtime_r(&tt, &tm);
    LocalDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.millisecond = static_cast<int>(duration_cast<milliseconds>(t - secs).count());
    return out;
}

SystemTime fromLocal(const LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    const std::time_t tt = std::mktime(&tm);
    return std::chrono::system_clock::from_time_t(tt) + std::chrono::milliseconds(t.millisecond);
}

} // namespace platform
