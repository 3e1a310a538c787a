// A profile survives the game being killed in the middle of writing it.
#include "platform/store/sqlite_preferences.h"

#include "support/killed_writer.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::SqlitePreferences;

namespace {

// The child: counts coins up from what the profile holds, forever, telling the
// parent each value once its write has returned (that is, committed).
[[noreturn]] void writeCoinsForever(const fs::path& profile, int reportFd) {
    try {
        SqlitePreferences store(profile);
        for (std::int32_t coins = store.getInt("coins") + 1;; ++coins) {
            store.setInt("coins", coins);
            // Rows of changing size make the writes move data between pages too.
            store.setString("trail", std::string(static_cast<std::size_t>(coins % 700), 'c'));
            // A grouped write lands whole or not at all.
            const std::pair<std::string_view, std::int32_t> stamp[] = {
                {"t_date", coins}, {"t_min", coins}, {"t_year", coins}, {"t_hour", coins}, {"t_month", coins}, {"t_seconds", coins},
            };
            store.setInts(stamp);
            if (::write(reportFd, &coins, sizeof coins) != sizeof coins) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

} // namespace

TEST(StoreCrash, KillingTheWriterNeverLosesACommittedValueNorDamagesTheProfile) {
    testing_support::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path profile = dir / platform::kProfileFileName;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> runMs(2, 60);

    std::int32_t committed = 0; // the highest value any child reported as written
    std::int32_t lastStamp = 0; // the grouped write found at the previous reopen
    int kills = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (kills < 60 && std::chrono::steady_clock::now() < deadline) {
        const std::int32_t before = committed;
        committed = testing_support::runWriterAndKill([&](int fd) { writeCoinsForever(profile, fd); }, committed,
                                                      runMs(random));
        ++kills;

        SqlitePreferences reopened(profile);
        SCOPED_TRACE("kill " + std::to_string(kills));
        ASSERT_FALSE(reopened.movedAside()) << "the profile was damaged";
        const std::int32_t coins = reopened.getInt("coins");
        // Every reported value was committed; the one in flight may or may not have been.
        EXPECT_GE(coins, committed);
        EXPECT_LE(coins, committed + 1);
        EXPECT_GE(coins, before);
        const std::int32_t stamp = reopened.getInt("t_date");
        for (const char* key : {"t_min", "t_year", "t_hour", "t_month", "t_seconds"})
            EXPECT_EQ(reopened.getInt(key), stamp) << key << ": half a grouped write survived";
        // The stamp follows the coins of the same round; a writer killed before its
        // first stamp leaves the one found last time.
        EXPECT_TRUE(stamp == coins || stamp == coins - 1 || stamp == lastStamp) << stamp << " vs " << coins;
        EXPECT_GE(stamp, lastStamp) << "a grouped write went back";
        lastStamp = stamp;
        committed = coins;
    }
    EXPECT_GE(kills, 20);
    EXPECT_GT(committed, kills) << "the writers made progress";
}
