// Reminders in the game: the checker and Demo of the first scene on a real
// schedule file, the opening reminder's data string, the scheduler's units, and
// the checker's life across scene loads.
#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/services/demo.h"
#include "game/services/notification_recive_checking.h"
#include "game/services/notifications_system.h"
#include "game/services/reminder_slots.h"
#include "platform/notify/local_notifications.h"
#include "services_fixture.h"

namespace notify = platform::notify;

namespace {

// Runs the reminder checker in a headless engine whose wall clock starts at 10:00 on 7 March 2027,
// so fire times can be compared as fixed strings. A test first calls installReminders, which
// creates the schedule that shown() and ids() dereference, then may leave reminders behind with
// shown(), and only then loads the first scene. The checker works on that same schedule object, so
// tests read its effect back through ids(), the reminder list and the captured log. The
// parameterized suite at the end follows the same path for a reminder the player opened.
class NotificationsTest : public ServicesTest {
protected:
    NotificationsTest() {
        game.clock().set(platform::fromLocal({2027, 3, 7, 10, 0, 0, 0}));
        platform::log::setVerbose(true);
        // Takes over from the sink set by the base constructor, so errors has to be filled here as
        // well. The base destructor puts back the sink that was active before the fixture.
        platform::log::setSink([this](platform::log::Level level, std::string_view line) {
            log.emplace_back(line);
            if (level == platform::log::Level::Error) errors.emplace_back(line);
        });
    }
    ~NotificationsTest() override { platform::log::setVerbose(false); }

    /// The schedule in the temp folder, handed to the engine before the first scene.
    void installReminders() {
        installServices();
        // The empty owner makes this a non-owning pointer: the clock belongs to the engine member
        // and must not be deleted through it.
        const std::shared_ptr<const platform::WallClock> clock(std::shared_ptr<void>(), &game.clock());
        schedule = std::make_shared<notify::LocalNotifications>(dataDir() / notify::kScheduleFileName, clock);
        // The fixture keeps its own share of the schedule, so tests see exactly what the checker
        // changes.
        game->addSystem<NotificationsSystem>(game.engine(), schedule);
    }
    /// Leaves a reminder shown on the desktop, as a closed game would find it.
    void shown(int id, const std::string& data) {
        notify::Channel c;
        c.id = "channel_id";
        schedule->registerChannel(c);
        notify::Reminder r;
        r.id = id;
        r.channelId = "channel_id";
        r.data = data;
        // Due at the current clock time, so deliverDue below turns it into a shown reminder
        // without any time passing.
        r.fire = game.clock().localNow();
        schedule->schedule(r);
        schedule->deliverDue();
    }
    // Hides the base helper of the same name: it builds the notification object instead of the ad
    // object and does not install services on demand.
    void loadFirstScene() {
        game.load("First", [](engine::Engine& e) { scenes::buildNotificationObject(e); });
    }
    // Keeps the order of the schedule's list. The expectations count on that being by id:
    // reminders added as 11, 5, 7 are expected back as 5, 7, 11.
    std::vector<int> ids(notify::ReminderState state) const {
        std::vector<int> out;
        for (const auto& r : schedule->reminders())
            if (r.state == state) out.push_back(r.id);
        return out;
    }
    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::shared_ptr<notify::LocalNotifications> schedule;
    std::vector<std::string> log;
};

TEST_F(NotificationsTest, AStartClearsShownAndCoinRemindersThenSchedulesTheCoinsOneSecondLater) {
    installReminders();
    shown(6, "DailyReward_8H");
    // A copy of the shown reminder serves as a template, so only id and fire time differ below.
    notify::Reminder later = schedule->reminders()[0];
    // 0 and 3 are coin reminder ids and must be cleared at the start; 5 and 9 lie outside 0 to 4
    // and must survive.
    for (int id : {0, 3, 5, 9}) {
        later.id = id;
        later.fire = {2027, 3, 7, 12, 0, 0};
        schedule->schedule(later);
    }
    loadFirstScene();
    game.frames(1);
    EXPECT_EQ(ids(notify::ReminderState::Scheduled), (std::vector<int>{5, 9})); // other screens' reminders stay
    EXPECT_TRUE(ids(notify::ReminderState::Shown).empty());

    game.run(1.0);
    const auto all = schedule->reminders();
    ASSERT_EQ(all.size(), 7u);
    // The fire times lie 20 hours apart, starting 20 hours after 10:00 on the 7th: 06:00 on the
    // 8th, then 02:00 on the 9th, up to 100 hours for the last.
    const char* fires[] = {"2027-03-08T06:00:00", "2027-03-09T02:00:00", "2027-03-09T22:00:00",
                           "2027-03-10T18:00:00", "2027-03-11T14:00:00"};
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        const notify::Reminder& r = all[static_cast<std::size_t>(id)];
        const ReminderSlot& slot = reminderSlots::kAll[static_cast<std::size_t>(id)];
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(notify::toIso(r.fire), fires[id]);
        EXPECT_EQ(r.title, "Fortune Stride");
        EXPECT_EQ(r.text, slot.text);
        EXPECT_EQ(r.badge, (std::array{1, 2, 4, 5, 6})[static_cast<std::size_t>(id)]);
        EXPECT_EQ(r.data, slot.data);
        EXPECT_EQ(r.channelId, "channel_id");
    }
    EXPECT_EQ(all[4].data, "GiveCoin_3200");
    EXPECT_EQ(all[0].text, "💰 You have earned 200 Coins \nCollect Now");
    // The log writes control characters escaped, so the text's line break shows as \n.
    EXPECT_TRUE(logged("Notification schedule Fortune Stride💰 You have earned 800 Coins \\nCollect Now60"));
    // The shown reminder was cleared but never opened, so it must not pay out.
    EXPECT_EQ(GameManager::currentReward, 0);

    // shown() has already registered channel_id, so a single entry means that registering the same
    // id again adds no second channel.
    ASSERT_EQ(schedule->channels().size(), 1u);
    const notify::Channel c = schedule->channels()[0];
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, notify::Importance::High);
    EXPECT_FALSE(c.canBypassDnd);
    EXPECT_TRUE(c.canShowBadge && c.enableLights && c.enableVibration && c.vibrationPattern.empty());
    EXPECT_EQ(c.lockScreenVisibility, notify::LockScreenVisibility::Public);
}

TEST_F(NotificationsTest, TheSchedulerCountsTheDelayInItsUnit) {
    installReminders();
    loadFirstScene();
    // One frame brings up the checker but ends before its one-second wait, so the list holds only
    // what this test schedules.
    game.frames(1);
    NotificationSchedule& scheduler = *NotificationReciveChecking::Instance()->NotificationSchedule;
    const struct {
        int id;
        int delay;
        TimeFrame unit;
        const char* fire;
    } cases[] = {{11, 90, TimeFrame::Min, "2027-03-07T11:30:00"},
                 {5, 4, TimeFrame::Hours, "2027-03-07T14:00:00"},
                 {7, 45, TimeFrame::Sec, "2027-03-07T10:00:45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        scheduler.ScheduleNotification("Fortune Stride", "text", 1, c.delay, "data", c.id, c.unit);
        // Looks the reminder up by id, since the list is not in the order of the calls. A missing
        // one would pass unnoticed here; the id list checked after the loop catches it.
        for (const auto& r : schedule->reminders())
            if (r.id == c.id) {
                EXPECT_EQ(notify::toIso(r.fire), c.fire);
            }
    }
    // A unit outside the enum is refused before anything is stored: id 12 is absent from the list
    // checked next.
    EXPECT_THROW(scheduler.ScheduleNotification("Fortune Stride", "text", 1, 3, "data", 12, static_cast<TimeFrame>(3)),
                 notify::NotifyError);
    EXPECT_EQ(ids(notify::ReminderState::Scheduled), (std::vector<int>{5, 7, 11}));

    // Cleared so that the emptiness check covers the removal alone; verbose logging is on, so
    // debug lines would show too.
    log.clear();
    NotificationReciveChecking::Instance()->RemoveNotification(8); // never scheduled
    EXPECT_EQ(ids(notify::ReminderState::Scheduled), (std::vector<int>{5, 7, 11}));
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationsTest, TheCheckerSurvivesLoadsAndAScreenSchedulesThroughItsInstance) {
    installReminders();
    loadFirstScene();
    game.run(1.5);
    NotificationReciveChecking* first = NotificationReciveChecking::Instance();
    ASSERT_NE(first, nullptr);

    // This scene has no notification object, so an instance found after the load must be the one
    // from the first scene.
    game->registerScene("Spin", [](engine::Engine& e) { e.create("SpinCanvas"); });
    game->loadScene("Spin");
    game.frames(2);
    EXPECT_EQ(NotificationReciveChecking::Instance().get(), first);
    for (const ReminderSlot& slot : reminderSlots::spin()) NotificationReciveChecking::Instance()->RemoveNotification(slot.id);
    for (const ReminderSlot& slot : reminderSlots::spin())
        NotificationReciveChecking::Instance()->NotificationSchedule->ScheduleNotification(
            "Fortune Stride", slot.text, slot.badge, slot.delay, slot.data, slot.id, slot.unit);
    // The coin reminders 0 to 4 stay, and the spin slots add 9 to 12.
    EXPECT_EQ(ids(notify::ReminderState::Scheduled), (std::vector<int>{0, 1, 2, 3, 4, 9, 10, 11, 12}));

    // A scene that brings a second copy: the copy's checker goes, the first keeps serving.
    game->registerScene("Again", [](engine::Engine& e) { scenes::buildNotificationObject(e); });
    game->loadScene("Again");
    game.frames(2);
    EXPECT_EQ(NotificationReciveChecking::Instance().get(), first);
    int checkers = 0;
    game->forEachActive([&](engine::GameObject& o) { checkers += o.get<NotificationReciveChecking>() != nullptr; });
    EXPECT_EQ(checkers, 1);
}

TEST_F(NotificationsTest, RemindersComeDueWhileThePlayerIsAwayFromTheWindow) {
    installReminders();
    loadFirstScene();
    game.run(1.5); // the coin reminders are scheduled
    game->setAway(true);
    // 41 hours pass the fire times at 20 and 40 hours but not the one at 60, so exactly ids 0 and
    // 1 come due.
    game.clock().shift(std::chrono::hours(41));
    game.frames(72); // 1.2 s of frames, though game time stands still
    EXPECT_EQ(ids(notify::ReminderState::Shown), (std::vector<int>{0, 1}));
}

TEST_F(NotificationsTest, WithoutAReminderServiceTheFirstSceneRunsOn) {
    // No installReminders here, so schedule is null and ids() must not be called in this test.
    loadFirstScene();
    game.run(2);
    EXPECT_NE(NotificationReciveChecking::Instance().get(), nullptr);
    EXPECT_TRUE(errors.empty());
}

// Opening the game from a shown reminder: what reaches currentReward and analytics.
struct Opening {
    const char* data;
    bool analyticsReady;
    int reward;
    bool warned; ///< a data string that promises coins but carries no usable amount
};

class OpeningTest : public NotificationsTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(OpeningTest, TheDataStringReachesTheRewardAndAnalytics) {
    const Opening& o = GetParam();
    installReminders();
    shown(2, o.data);
    // The opening is recorded before the scene loads, so the checker finds it in its first frame.
    ASSERT_TRUE(schedule->openFrom(2));
    if (o.analyticsReady) {
        analytics().setCollectionEnabled(true);
        AnalyticsSignInHandler::isInitialize = true;
    }
    loadFirstScene();
    game.frames(1);
    EXPECT_EQ(GameManager::currentReward, o.reward);
    std::string trimmed = o.data;
    // Only the event name is trimmed: " GiveCoin_200 " is reported as GiveCoin_200, while the log
    // line and openedFrom keep the spaces.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    EXPECT_EQ(analytics().eventNames(),
              o.analyticsReady ? std::vector<std::string>{"Notification_OPen_" + trimmed} : std::vector<std::string>{});
    EXPECT_TRUE(logged(o.data)); // the data string is written to the debug log
    EXPECT_EQ(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("carries no coin amount") != std::string::npos; }),
              o.warned);
    EXPECT_TRUE(ids(notify::ReminderState::Shown).empty());
    EXPECT_EQ(schedule->openedFrom()->data, o.data);
}

// The amount must be whole digits that fit an int: 99999999999 exceeds 2147483647 and 12abc has
// trailing letters, so both give 0 and a warning. With a leading space the string does not count
// as a coin reminder at all, hence 0 without a warning.
INSTANTIATE_TEST_SUITE_P(Reminders, OpeningTest,
                         ::testing::Values(Opening{"GiveCoin_1600", true, 1600, false},
                                           Opening{"GiveCoin_800", false, 800, false},
                                           Opening{"SpinReward_59m", true, 0, false},
                                           Opening{"DailyReward_8H", true, 0, false},
                                           Opening{"GiveCoin_", true, 0, true},
                                           Opening{"GiveCoin", true, 0, true},
                                           Opening{"GiveCoin_99999999999", true, 0, true},
                                           Opening{"GiveCoin_12abc", true, 0, true},
                                           Opening{" GiveCoin_200 ", true, 0, false}));

} // namespace
