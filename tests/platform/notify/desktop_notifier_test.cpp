// Reminders on a real session bus started by the test, shown by a minimal
// notification server that records what it receives.
#include "platform/notify/desktop_notifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/log.h"
#include "support/notification_server.h"

namespace notify = platform::notify;
using test::NotificationServer;

namespace {

// Only the id and the text vary between reminders, so tests can compare the other fields with
// constants.
notify::Reminder reminder(int id, const std::string& text) {
    notify::Reminder r;
    r.id = id;
    r.channelId = "channel_id";
    r.title = "Fortune Stride";
    r.text = text;
    r.badge = 4;
    r.data = "GiveCoin_800";
    return r;
}

class DesktopTest : public ::testing::Test {
protected:
    // The sink captures this fixture, so the destructor puts the previous one back before the
    // members go. Objects local to a test body are destroyed earlier still, while the sink is in
    // place.
    DesktopTest() {
        previous = platform::log::setSink([this](platform::log::Level, std::string_view line) {
            std::lock_guard lock(mutex);
            // Stores its own copy of the line, because a string_view does not keep the text alive.
            log.emplace_back(line);
        });
    }
    ~DesktopTest() override { platform::log::setSink(previous); }

    std::vector<int> clickedIds() {
        std::lock_guard lock(mutex);
        return clicked;
    }
    // Takes the lock, so the notifier may call it from another thread while the test reads
    // clickedIds().
    std::function<void(int)> recordClicks() {
        return [this](int id) {
            std::lock_guard lock(mutex);
            clicked.push_back(id);
        };
    }

    // One session bus serves all these tests; each test decides whether a notification server runs
    // on it.
    test::SessionBus& bus = test::SessionBus::shared();
    std::mutex mutex;
    std::vector<int> clicked;
    std::vector<std::string> log;
    platform::log::Sink previous;
};

TEST_F(DesktopTest, AReminderReachesTheDesktopAndItsClickComesBack) {
    // Declared before the notifier, so it is destroyed after it.
    NotificationServer server(bus.address());
    notify::DesktopNotifier desk("Fortune Stride", recordClicks());
    desk.show(reminder(2, "💰 You have earned 800 Coins \nCollect Now"));
    desk.show(reminder(3, "🎁 Get exciting prizes\nSpin Now"));
    ASSERT_TRUE(server.waitFor([](const NotificationServer& s) { return s.received().size() == 2; }));
    const auto got = server.received();
    EXPECT_EQ(got[0].appName, "Fortune Stride");
    EXPECT_EQ(got[0].summary, "Fortune Stride");
    EXPECT_EQ(got[0].body, "💰 You have earned 800 Coins \nCollect Now");
    // In the desktop notification protocol 0 asks for a new notification instead of replacing one.
    EXPECT_EQ(got[0].replacesId, 0u);
    EXPECT_EQ(got[0].actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(got[0].desktopEntry, "fortune-stride");
    // waitFor shows only that the calls reached the server. A reminder counts as outstanding once
    // its reply is handled, so the flush has to come before the count.
    desk.flush();
    EXPECT_EQ(desk.outstanding(), 2);

    server.click(got[0].id);
    server.expire(got[1].id);
    // Signals from the server arrive in their own time: this waits up to 5 seconds (500 times 10
    // ms) and stops as soon as nothing is outstanding.
    for (int i = 0; i < 500 && desk.outstanding() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(desk.outstanding(), 0);
    // The callback gets the reminder's own id, 2, and not the id the server gave the notification.
    EXPECT_EQ(clickedIds(), std::vector<int>{2}); // an expired one opens nothing
}

TEST_F(DesktopTest, WithdrawingClosesOnlyWhatThisNotifierShowed) {
    // Announcing body-markup is what makes the notifier escape the text checked below.
    NotificationServer server(bus.address(), {"actions", "body", "body-markup"});
    {
        notify::DesktopNotifier desk("Fortune Stride", recordClicks());
        desk.show(reminder(9, "Spin <now> & win"));
        desk.withdraw(10); // never shown here
        desk.flush();
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0].body, "Spin &lt;now&gt; &amp; win"); // the server reads markup
        desk.withdraw(9);
        desk.flush();
        EXPECT_EQ(server.closedByClient(), std::vector<std::uint32_t>{server.received()[0].id});
        EXPECT_EQ(desk.outstanding(), 0);
        // Still showing when the scope ends, so the count of closed notifications at the end of
        // the test reveals whether the destructor withdrew it.
        desk.show(reminder(11, "left up at exit"));
        desk.flush();
    }
    // A second notifier in the same process (a later start of the service) still hears its clicks.
    notify::DesktopNotifier again("Fortune Stride", recordClicks());
    again.show(reminder(12, "again"));
    // The server has now seen reminders 9, 11 and 12 in that order, so index 2 is the one from
    // this notifier.
    ASSERT_TRUE(server.waitFor([](const NotificationServer& s) { return s.received().size() == 3; }));
    again.flush();
    server.click(server.received()[2].id);
    for (int i = 0; i < 500 && again.outstanding() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(clickedIds(), std::vector<int>{12});
    EXPECT_EQ(server.closedByClient().size(), 1u); // the one left up at exit stays on the desktop
}

TEST_F(DesktopTest, AHangingDesktopNeverHoldsTheCaller) {
    NotificationServer server(bus.address());
    // Set before the first reminder, so that its reply is already held back.
    server.holdReplies(true);
    notify::DesktopNotifier desk("Fortune Stride", recordClicks());
    desk.show(reminder(4, "one")); // a caller that waited for the reply would never get past this
    desk.withdraw(4);
    desk.show(reminder(5, "two"));
    ASSERT_TRUE(server.waitFor([](const NotificationServer& s) { return !s.received().empty(); }));
    // Nothing counts yet, as no reply has come: 4 was withdrawn and 5 is still pending.
    EXPECT_EQ(desk.outstanding(), 0);
    server.holdReplies(false);
    ASSERT_TRUE(server.waitFor([](const NotificationServer& s) { return s.received().size() == 2; }));
    desk.flush();
    // Withdrawing 4 before its reply still took effect, so only 5 remains.
    EXPECT_EQ(desk.outstanding(), 1);
}

TEST_F(DesktopTest, WithoutANotificationServerOneLineIsLogged) {
    notify::DesktopNotifier desk("Fortune Stride", recordClicks());
    desk.show(reminder(0, "one"));
    desk.show(reminder(1, "two"));
    // Lets both attempts finish, so that the log is complete when it is read.
    desk.flush();
    EXPECT_EQ(desk.outstanding(), 0);
    std::lock_guard lock(mutex);
    // Two reminders failed, yet the second adds no line of its own.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Reminders cannot reach the desktop"), std::string::npos) << log[0];
}

} // namespace
