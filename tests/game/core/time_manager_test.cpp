/*
 * Checks the waiting-time arithmetic against a wall clock that the tests set by hand. One form of
 * GetTimeDifrance takes a key: it reads the stored timestamp and, once the wait is over, writes
 * the current time back. Two others take the timestamp directly and leave the store alone. All
 * three report through reference arguments and return the remaining time as text, empty when the
 * wait is over. The remaining tests cover elapsed time, a daylight saving change and the text
 * formats.
 */
#include "game/core/time_manager.h"

#include "profile_fixture.h"

#include <cstdlib>
#include <ctime>

using testing_support::TestEngine;

namespace {

class TimeTest : public ProfileTest {
protected:
    /// Makes the engine's wall clock read this local time (and stay there).
    void setNow(const CustomTime& t, int millisecond = 0) {
        // The fields are taken as local time, so the instant depends on the process's time zone.
        t_.clock().set(platform::fromLocal({t.year, t.month, t.date, t.hour, t.min, t.seconds, millisecond}));
    }
    TestEngine t_;
};

constexpr const char* kKey = "SpinTime";

} // namespace

TEST_F(TimeTest, TheKeyFormCountsWholeWaitsAndRestartsTheWaitFromNow) {
    struct Case {
        const char* name;
        std::optional<CustomTime> stored; // nullopt: never written
        CustomTime now;
        int waitMinutes;
        bool over;
        std::int32_t rewards;
        std::string text;
    };
    // Most rows measure from this timestamp, so their elapsed time can be read off the minutes and
    // seconds of the current time.
    const CustomTime ten(2024, 3, 7, 10, 0, 0);
    // Whole waits are counted and the rest is dropped: 17 min 30 s is 1050 s, and 1050 / 300 gives
    // 3. A clock set back an hour lengthens the wait, 5 + 60 = 65 minutes. A day or more left puts
    // the days before a dot, so 26 hours reads 1.02:00:00. Dates that do not exist behave like a
    // missing one: no reward and a text of zeros.
    const std::vector<Case> cases = {
        {"one second short", ten, {2024, 3, 7, 10, 4, 59}, 5, false, 0, "00:00:01"},
        {"exactly one wait", ten, {2024, 3, 7, 10, 5, 0}, 5, true, 1, ""},
        {"one wait and a second", ten, {2024, 3, 7, 10, 5, 1}, 5, true, 1, ""},
        {"three waits and a half", ten, {2024, 3, 7, 10, 17, 30}, 5, true, 3, ""},
        {"23 hours of 4-hour waits", CustomTime(2024, 3, 6, 9, 0, 0), {2024, 3, 7, 8, 0, 0}, 240, true, 5, ""},
        {"across a year's end", CustomTime(2023, 12, 31, 23, 58, 0), {2024, 1, 1, 0, 3, 0}, 5, true, 1, ""},
        {"across a leap day", CustomTime(2024, 2, 28, 23, 59, 0), {2024, 2, 29, 0, 3, 59}, 5, false, 0, "00:00:01"},
        {"26 hours left", ten, {2024, 3, 7, 11, 0, 0}, 27 * 60, false, 0, "1.02:00:00"},
        {"clock set back an hour", CustomTime(2024, 3, 7, 11, 0, 0), ten, 5, false, 0, "01:05:00"},
        {"never written", std::nullopt, ten, 5, false, 0, "00:00:00"},
        {"all zero", CustomTime(), ten, 5, false, 0, "00:00:00"},
        {"31 April", CustomTime(2024, 4, 31, 10, 0, 0), ten, 5, false, 0, "00:00:00"},
        {"29 February of a common year", CustomTime(2023, 2, 29, 10, 0, 0), ten, 5, false, 0, "00:00:00"},
        {"hour 24", CustomTime(2024, 3, 6, 24, 0, 0), ten, 5, false, 0, "00:00:00"},
        {"half written (date only)", CustomTime(0, 0, 7, 0, 0, 0), ten, 5, false, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one store; without this the "never written" row would find the timestamp
        // of the row before it.
        for (const auto& [key, value] : store->entries()) store->deleteKey(key);
        if (c.stored) PlayerData::SetTime(kKey, *c.stored);
        setNow(c.now);

        // Reset for each row, because the call does not lower what it is given.
        bool canGiveReward = false;
        std::int32_t totalReward = 0;
        EXPECT_EQ(TimeManager::GetTimeDifrance(canGiveReward, totalReward, kKey, c.waitMinutes), c.text);
        EXPECT_EQ(canGiveReward, c.over);
        EXPECT_EQ(totalReward, c.rewards);
        // A finished wait moves the stored time to now, which drops the part of a wait already
        // begun. Otherwise the store stays as it was, even when the stored date is invalid.
        if (c.over) {
            EXPECT_EQ(PlayerData::GetTime(kKey), c.now) << "the wait restarts now";
        } else if (c.stored) {
            EXPECT_EQ(PlayerData::GetTime(kKey), *c.stored) << "nothing is stored";
        } else {
            EXPECT_TRUE(store->entries().empty()) << "nothing is stored";
        }
    }
}

TEST_F(TimeTest, TheResultsAreOnlyEverRaised) {
    PlayerData::SetTime(kKey, CustomTime(2024, 3, 7, 10, 0, 0));
    setNow({2024, 3, 7, 10, 1, 0});
    bool canGiveReward = true;
    std::int32_t totalReward = 7;
    // One of five minutes has passed, so nothing is due; the true and the 7 passed in are kept.
    EXPECT_EQ(TimeManager::GetTimeDifrance(canGiveReward, totalReward, kKey, 5), "00:04:00");
    EXPECT_TRUE(canGiveReward);
    EXPECT_EQ(totalReward, 7);

    // The call above stored nothing, so the wait still runs from 10:00. Ten minutes are two waits,
    // and 7 + 2 = 9.
    setNow({2024, 3, 7, 10, 10, 0});
    EXPECT_EQ(TimeManager::GetTimeDifrance(canGiveReward, totalReward, kKey, 5), "");
    EXPECT_EQ(totalReward, 9);

    // A count beyond the int32 range stops at its top instead of wrapping.
    PlayerData::SetTime(kKey, CustomTime(1, 1, 1, 0, 0, 0));
    // This is 647 below the int32 maximum, while the minutes since year 1 number more than a
    // billion, so the sum passes the top.
    totalReward = 2147483000;
    TimeManager::GetTimeDifrance(canGiveReward, totalReward, kKey, 1);
    EXPECT_EQ(totalReward, 2147483647);
}

TEST_F(TimeTest, TheTimestampFormsStoreNothingAndCountDifferently) {
    const CustomTime ten(2024, 3, 7, 10, 0, 0);
    struct Case {
        const char* name;
        CustomTime now;
        // This form counts a wait only once it has been exceeded: 300 s gives 0 and 301 s gives 1,
        // although the wait is already reported as over at 300 s. The other form counts 300 s as
        // 1.
        std::int32_t lastTimeOnly; // rewards of the form with LastTime only
        std::int32_t withCurrent;  // rewards of the form that hands back the current time
        bool over;
        std::string text;
    };
    const Case cases[] = {
        {"299 s", {2024, 3, 7, 10, 4, 59}, 0, 0, false, "00:00:01"},
        {"300 s", {2024, 3, 7, 10, 5, 0}, 0, 1, true, ""},
        {"301 s", {2024, 3, 7, 10, 5, 1}, 1, 1, true, ""},
        {"600 s", {2024, 3, 7, 10, 10, 0}, 1, 2, true, ""},
        {"601 s", {2024, 3, 7, 10, 10, 1}, 2, 2, true, ""},
        {"an hour back", {2024, 3, 7, 9, 0, 0}, 0, 0, false, "01:05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomTime now = c.now;
        setNow(now);

        bool can = false;
        std::int32_t total = 0;
        EXPECT_EQ(TimeManager::GetTimeDifrance(can, total, ten, 5), c.text);
        EXPECT_EQ(total, c.lastTimeOnly);
        EXPECT_EQ(can, c.over);

        can = false;
        total = 0;
        // A recognisable old date shows whether the call wrote to this argument; it does so only
        // when the wait is over.
        CustomTime current(1999, 1, 1, 0, 0, 0);
        EXPECT_EQ(TimeManager::GetTimeDifrance(can, total, current, ten, 5), c.text);
        EXPECT_EQ(total, c.withCurrent);
        EXPECT_EQ(can, c.over);
        EXPECT_EQ(current, c.over ? now : CustomTime(1999, 1, 1, 0, 0, 0));
    }
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(TimeTest, ElapsedAndRemainingTime) {
    using std::chrono::seconds;
    // The 900 ms would make the elapsed time more than 36 hours if they were kept.
    setNow({2024, 3, 8, 22, 0, 0}, 900); // fractions of a second are dropped
    const CustomTime dayAndAHalfAgo(2024, 3, 7, 10, 0, 0);
    EXPECT_EQ(TimeManager::TimePassed(dayAndAHalfAgo), seconds(36 * 3600));
    EXPECT_DOUBLE_EQ(TimeManager::TimePassedInSeconds(dayAndAHalfAgo), 36 * 3600.0);
    EXPECT_DOUBLE_EQ(TimeManager::TimePassedInDays(dayAndAHalfAgo), 1.5);
    EXPECT_EQ(TimeManager::TimePassed(CustomTime(2024, 3, 8, 23, 0, 0)), seconds(-3600)) << "a timestamp ahead";
    // Two minutes have passed since 21:58, so 300 - 120 = 180 seconds remain.
    EXPECT_EQ(TimeManager::TimeRemaining(CustomTime(2024, 3, 8, 21, 58, 0), 300), seconds(180));
    EXPECT_EQ(TimeManager::TimePassed(CustomTime()), seconds(0));
    // An all-zero timestamp gives zero here too, not the full 300 seconds.
    EXPECT_EQ(TimeManager::TimeRemaining(CustomTime(), 300), seconds(0));
}

TEST_F(TimeTest, AChangeOfDaylightSavingTimeCountsAsTheClockMoving) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may overwrite or free the text that getenv points to.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library read the changed TZ; the setting applies to the whole process.
    tzset();
    // 01:30 to 03:30 on the night the clocks go forward is one real hour but two on the clock.
    setNow({2024, 3, 31, 3, 30, 0});
    EXPECT_EQ(TimeManager::GetCurrentTime(), CustomTime(2024, 3, 31, 3, 30, 0));
    // The difference is taken between clock readings, 3:30 - 1:30, and not between real instants.
    EXPECT_EQ(TimeManager::TimePassed(CustomTime(2024, 3, 31, 1, 30, 0)), std::chrono::hours(2));
    // Puts the zone back for later tests, or removes it if there was none. The checks above are
    // EXPECTs, so a failed one still reaches this line.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(TimeTest, ClockTexts) {
    setNow({2024, 3, 7, 9, 5, 30}, 700);
    EXPECT_EQ(TimeManager::GetCurrentTime(), CustomTime(2024, 3, 7, 9, 5, 30));
    // Hours and minutes are padded to two digits and the seconds are left out.
    EXPECT_EQ(TimeManager::GetCurrentTimeInString(), "09:05");
    setNow({2024, 3, 7, 23, 59, 0});
    EXPECT_EQ(TimeManager::GetCurrentTimeInString(), "23:59");
    // This form puts the day first and pads nothing, so five past nine reads 9:5.
    EXPECT_EQ(TimeManager::ToString(CustomTime(2024, 3, 7, 9, 5, 30)), "7/3/2024    -9:5");
    EXPECT_EQ(TimeManager::ToString(CustomTime(2024, 12, 31, 23, 59, 59)), "31/12/2024    -23:59");
}
