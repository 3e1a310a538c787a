// The reminder schedule survives the game being killed in the middle of writing it.
#include "platform/notify/local_notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <unistd.h>

#include "support/killed_writer.h"
#include "support/test_engine.h"

namespace fs = std::filesystem;
namespace notify = platform::notify;

namespace {

std::shared_ptr<const platform::WallClock> systemClock() { return std::make_shared<platform::SystemClock>(); }

// The child: schedules reminder n (under id n % 13, carrying n) for ever higher n,
// cancelling and marking some shown on the way, and reports n once its write returned.
[[noreturn]] void scheduleForever(const fs::path& file, int from, int reportFd) {
    try {
        notify::LocalNotifications s(file, systemClock());
        notify::Channel c;
        c.id = "channel_id";
        s.registerChannel(c);
        for (int n = from;; ++n) {
            notify::Reminder r;
            r.id = n % 13;
            r.channelId = "channel_id";
            r.text = std::string(static_cast<std::size_t>(n % 500), 'r'); // rows of changing size
            r.data = std::to_string(n);
            r.fire = platform::toLocal(std::chrono::system_clock::now() - std::chrono::seconds(n % 3));
            s.schedule(r);
            if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(3);
            if (n % 7 == 0) s.deliverDue();
            if (n % 11 == 0) s.cancel((n + 5) % 13);
        }
    } catch (...) {
        _exit(2);
    }
}

} // namespace

TEST(ScheduleCrash, KillingTheWriterNeverLosesAScheduledReminderNorDamagesTheFile) {
    testing_support::TempDir tmp;
    const fs::path file = fs::path(tmp.path()) / notify::kScheduleFileName;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> runMs(2, 40);

    int committed = 0; // the highest reminder any child reported as scheduled
    int kills = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (kills < 30 && std::chrono::steady_clock::now() < deadline) {
        committed = testing_support::runWriterAndKill([&](int fd) { scheduleForever(file, committed + 1, fd); },
                                                      committed, runMs(random));
        ++kills;

        SCOPED_TRACE("kill " + std::to_string(kills));
        notify::LocalNotifications reopened(file, systemClock());
        ASSERT_FALSE(reopened.movedAside()) << "the schedule was damaged";
        int newest = 0;
        for (const auto& r : reopened.reminders()) newest = std::max(newest, std::stoi(r.data));
        if (committed > 0) {
            // Every reported reminder was committed (and nothing cancels the newest); the one in flight may be there too.
            EXPECT_GE(newest, committed);
            EXPECT_LE(newest, committed + 1);
        }
        committed = std::max(committed, newest);
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(committed, kills) << "the writers made progress";
}
