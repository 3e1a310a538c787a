#pragma once
// The wall clock the game reads for its timed rewards. It is injected, so that
// tests and scripts can move it; the real one reads the system clock.
#include <chrono>
#include <memory>

namespace platform {

using SystemTime = std::chrono::system_clock::time_point;

/// A moment in local calendar time; month 1..12, day 1..31, hour 0..23.
struct LocalDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
public:
    virtual ~WallClock() = default;
    /// The current moment.
    virtual SystemTime now() const = 0;
    /// The current moment in local calendar time.
    LocalDateTime localNow() const;
};

/// The computer's own clock.
class SystemClock final : public WallClock {
public:
    SystemTime now() const override { return std::chrono::system_clock::now(); }
};

/// A clock that runs with its source but can be moved by an offset or set to a
/// moment; scripts and tests move it, the game only reads it.
class AdjustableClock final : public WallClock {
public:
    explicit AdjustableClock(std::shared_ptr<const WallClock> source = std::make_shared<SystemClock>());
    SystemTime now() const override;
    /// Moves the clock by a (possibly negative) amount.
    void shift(std::chrono::system_clock::duration by) { offset_ += by; }
    /// Makes now() read this moment (and run on from there).
    void set(SystemTime moment);
    /// Stops the clock at its current reading (tests want an unmoving clock), or lets it run again.
    void freeze(bool frozen);

private:
    std::shared_ptr<const WallClock> source_;
    std::chrono::system_clock::duration offset_{};
    bool frozen_ = false;
    SystemTime frozenAt_{};
};

/// Local calendar time of a moment, in the process's time zone.
LocalDateTime toLocal(SystemTime t);
/// The moment of a local calendar time (DST resolved by the C library); fields out of range are normalised.
SystemTime fromLocal(const LocalDateTime& t);

} // namespace platform
