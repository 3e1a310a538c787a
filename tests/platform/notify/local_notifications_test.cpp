// The reminder schedule on a real SQLite file in a temp folder: replacing by id,
// cancelling, coming due on the injected clock, the opening reminder, sharing
// the file between processes, and damaged files.
#include "platform/notify/local_notifications.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "platform/log.h"
#include "support/test_engine.h"

namespace notify = platform::notify;
namespace fs = std::filesystem;
using notify::LocalNotifications;
using notify::Reminder;
using notify::ReminderState;

namespace {

// Checks the schedule by writing reminders through one LocalNotifications object and reading them
// back through the same object or another one opened on the same file. Each test gets its own temp
// folder and a frozen clock set to 10:00 on 7 March 2027, so a 09:00 reminder that day is already
// due and later ones wait until the clock is shifted. The recorder takes the place of a real
// deliverer and keeps the ids it is handed in call order, which lets a test check repeats as well
// as sequence.
struct Recorder final : notify::Deliverer {
    std::vector<int> shown, withdrawn;
    void show(const Reminder& r) override { shown.push_back(r.id); }
    void withdraw(int id) override { withdrawn.push_back(id); }
};

class ScheduleTest : public ::testing::Test {
protected:
    ScheduleTest() {
        clock->freeze(true);
        clock->set(platform::fromLocal({2027, 3, 7, 10, 0, 0, 0}));
        // The sink captures this and appends to log, so it must not outlive the fixture; the
        // destructor puts the previous sink back before the members are destroyed.
        previous = platform::log::setSink([this](platform::log::Level, std::string_view m) { log.emplace_back(m); });
    }
    ~ScheduleTest() override { platform::log::setSink(previous); }

    std::unique_ptr<LocalNotifications> open() {
        auto s = std::make_unique<LocalNotifications>(file, clock);
        // Scheduling on an unregistered channel throws, so the channel goes in before a test
        // writes its first reminder.
        s->registerChannel(channel());
        return s;
    }
    static notify::Channel channel() {
        notify::Channel c;
        c.id = "channel_id";
        c.name = "Default Channel";
        c.description = "Generic notifications";
        c.importance = notify::Importance::High;
        c.enableLights = c.enableVibration = true;
        return c;
    }
    Reminder reminder(int id, const std::string& fire, const std::string& data = "GiveCoin_200") {
        Reminder r;
        r.id = id;
        r.channelId = "channel_id";
        r.title = "Fortune Stride";
        r.text = "💰 You have earned 200 Coins \nCollect Now";
        r.badge = 1;
        r.data = data;
        r.fire = notify::fromIso(fire).value();
        return r;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Keeps the order of the list it is given, so a comparison with {0, 1, 2} also relies on
    // reminders() returning rows by id.
    static std::vector<int> ids(const std::vector<Reminder>& rs, ReminderState state) {
        std::vector<int> out;
        for (const auto& r : rs)
            if (r.state == state) out.push_back(r.id);
        return out;
    }

    // Must stay above file, whose initializer calls tmp.path(): members are initialised in
    // declaration order.
    testing_support::TempDir tmp;
    fs::path file = fs::path(tmp.path()) / notify::kScheduleFileName;
    std::shared_ptr<platform::AdjustableClock> clock = std::make_shared<platform::AdjustableClock>();
    std::vector<std::string> log;
    platform::log::Sink previous;
};

TEST_F(ScheduleTest, RemindersAndChannelsSurviveARestartWithTheirTextIntact) {
    {
        auto s = open();
        // Id 3 is written before id 1, so the order checked below comes from the ids and not from
        // the order of writing.
        s->schedule(reminder(3, "2027-03-10T18:00:00"));
        s->schedule(reminder(1, "2027-03-08T06:00:00"));
    }
    // Opened without registerChannel, so the channel found below can only have come from the file.
    LocalNotifications again(file, clock);
    const auto all = again.reminders();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 1); // by id
    EXPECT_EQ(all[1], reminder(3, "2027-03-10T18:00:00"));
    EXPECT_EQ(all[1].text, "💰 You have earned 200 Coins \nCollect Now");
    ASSERT_EQ(again.channels().size(), 1u);
    EXPECT_EQ(again.channels()[0], channel());
    EXPECT_FALSE(again.movedAside());
}

TEST_F(ScheduleTest, TheSameIdReplacesAndCancelReachesScheduledAndShownAlike) {
    auto s = open();
    Recorder* desk = new Recorder;
    // The shared pointer owns the recorder; desk is a plain view of it, valid only while that
    // pointer or a copy is held.
    s->setDeliverer(std::shared_ptr<notify::Deliverer>(desk));
    s->schedule(reminder(5, "2027-03-07T14:00:00", "DailyReward_4H"));
    s->schedule(reminder(5, "2027-03-07T18:00:00", "DailyReward_8H"));
    ASSERT_EQ(s->reminders().size(), 1u);
    EXPECT_EQ(s->reminders()[0].data, "DailyReward_8H");

    s->schedule(reminder(6, "2027-03-07T09:00:00")); // already due
    s->deliverDue();
    EXPECT_EQ(desk->shown, std::vector<int>{6});
    s->cancel(6); // shown
    s->cancel(5); // scheduled
    s->cancel(7); // never there: harmless
    EXPECT_TRUE(s->reminders().empty());
    // In call order: two schedules of 5, the schedule of 6, then the cancels of 6, 5 and 7. Even
    // the first schedule of an id withdraws it, and so does cancelling an id that has no row;
    // deliverDue adds nothing here.
    EXPECT_EQ(desk->withdrawn, (std::vector<int>{5, 5, 6, 6, 5, 7})); // scheduling again withdraws too
}

TEST_F(ScheduleTest, DueRemindersBecomeShownOnceOnTheClock) {
    auto s = open();
    auto desk = std::make_shared<Recorder>();
    s->setDeliverer(desk);
    // Fire times 20, 40, 60, 80 and 100 h ahead, like the coin reminders.
    const char* fires[] = {"2027-03-08T06:00:00", "2027-03-09T02:00:00", "2027-03-09T22:00:00",
                           "2027-03-10T18:00:00", "2027-03-11T14:00:00"};
    for (int id = 0; id < 5; ++id) s->schedule(reminder(id, fires[id]));

    // The by values add up, since each step shifts the same clock: 20 h less 1 s, then 20 h, 61 h
    // and 200 h from the start. A reminder is due at its exact fire time, so id 0 changes between
    // the first two steps. The shown lists are cumulative because a shown reminder keeps its row
    // until it is cancelled.
    const struct {
        const char* shift;
        std::chrono::seconds by;
        std::vector<int> shown;
    } steps[] = {
        {"+19h59m59s", std::chrono::hours(20) - std::chrono::seconds(1), {}},
        {"+20h exactly", std::chrono::seconds(1), {0}},
        {"+61h", std::chrono::hours(41), {0, 1, 2}},
        {"+200h", std::chrono::hours(139), {0, 1, 2, 3, 4}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shift);
        clock->shift(step.by);
        s->deliverDue();
        EXPECT_EQ(ids(s->reminders(), ReminderState::Shown), step.shown);
    }
    EXPECT_EQ(desk->shown, (std::vector<int>{0, 1, 2, 3, 4})); // each handed over once
    s->cancelAllShown();
    EXPECT_TRUE(s->reminders().empty());
}

TEST_F(ScheduleTest, TwoProcessesSharingTheFileDeliverEachReminderOnce) {
    auto game = open();
    // Has no deliverer and registers no channel; deliverDue still returns what it claims, and
    // game, on the same file, then finds nothing left to claim.
    LocalNotifications timer(file, clock);
    game->schedule(reminder(0, "2027-03-07T09:00:00"));
    game->schedule(reminder(1, "2027-03-07T09:30:00"));
    EXPECT_EQ(timer.deliverDue().size(), 2u);
    EXPECT_TRUE(game->deliverDue().empty());

    // A reminder replaced after the other side read it is not claimed with its old fire time.
    game->schedule(reminder(2, "2027-03-07T09:00:00"));
    // Opened between the two schedules of id 2, while its fire time is an hour past. When it
    // delivers, the row says 09:00 on the 8th, 23 hours ahead, so the claim has to go by the row
    // as it stands then.
    LocalNotifications third(file, clock);
    game->schedule(reminder(2, "2027-03-08T09:00:00"));
    EXPECT_TRUE(third.deliverDue().empty());
}

TEST_F(ScheduleTest, TheOpeningReminderIsFixedAtStartUp) {
    {
        auto s = open();
        s->schedule(reminder(2, "2027-03-07T09:00:00", "GiveCoin_800"));
        s->schedule(reminder(3, "2027-03-10T09:00:00", "GiveCoin_1600"));
        // Leaves id 2 shown and id 3 still scheduled; with 99, which was never written, the cases
        // cover the three states an id can be opened in.
        s->deliverDue();
    }
    const struct {
        int id;
        std::optional<notify::OpenedFrom> opened;
    } cases[] = {{2, notify::OpenedFrom{2, "GiveCoin_800"}}, {3, std::nullopt}, {99, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LocalNotifications s(file, clock);
        // Drops the lines of earlier cases and of opening the object, so a refusal found below
        // comes from this openFrom.
        log.clear();
        EXPECT_EQ(s.openFrom(c.id), c.opened.has_value());
        EXPECT_EQ(s.openedFrom(), c.opened);
        EXPECT_EQ(logged("No reminder " + std::to_string(c.id) + " is shown"), !c.opened);
    }
    LocalNotifications s(file, clock);
    s.openFrom(2);
    // Removes the row of id 2, so the opening reminder has to be held apart from the rows to
    // survive.
    s.cancelAllShown();
    EXPECT_EQ(s.openedFrom(), (notify::OpenedFrom{2, "GiveCoin_800"}));
}

TEST_F(ScheduleTest, SchedulingOnAnUnknownChannelFails) {
    // Built directly, because open() would register the channel this test needs to be missing.
    LocalNotifications s(file, clock);
    EXPECT_THROW(s.schedule(reminder(0, "2027-03-08T06:00:00")), notify::NotifyError);
    EXPECT_TRUE(s.reminders().empty());
}

TEST_F(ScheduleTest, ADamagedScheduleIsMovedAsideAndAFreshOneStarts) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"not a database", [](const fs::path& p) { std::ofstream(p) << "no schedule here\n"; }},
        {"truncated",
         [this](const fs::path& p) {
             {
                 auto s = std::make_unique<LocalNotifications>(p, clock);
                 s->registerChannel(channel());
                 // Over 120,000 bytes of data spread the file across many pages, so the cut below
                 // takes away pages in use. The block ends first so that this connection is closed
                 // when the file is cut.
                 for (int i = 0; i < 400; ++i) s->schedule(reminder(i, "2027-03-08T06:00:00", std::string(300, 'x')));
             }
             // A SQLite file is made of whole pages of at least 512 bytes, so half the size plus
             // 100 ends inside a page.
             fs::resize_file(p, fs::file_size(p) / 2 + 100);
         }},
        {"another program's tables",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // A sound SQLite file with a table of the expected name but other columns: checking
             // the file's integrity alone would accept it.
             sqlite3_exec(db, "CREATE TABLE reminders(x BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        // The quick check reads past this: the due index no longer matches its rows, so due reminders
        // would be missed or found twice.
        {"an index out of step with its table",
         [this](const fs::path& p) {
             {
                 auto s = std::make_unique<LocalNotifications>(p, clock);
                 s->registerChannel(channel());
                 for (int i = 0; i < 20; ++i) s->schedule(reminder(i, "2027-03-08T06:00:00"));
             }
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // Editing sqlite_schema changes only the declared column order. The 20 entries
             // already in the index are not rebuilt, so they no longer match the definition the
             // next connection reads.
             sqlite3_exec(db,
                          "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='CREATE INDEX reminders_due ON "
                          "reminders(fire, state)' WHERE name='reminders_due'",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& [name, breakIt] : cases) {
        SCOPED_TRACE(name);
        // A folder for each case keeps one case's moved-aside file away from the next.
        testing_support::TempDir folder;
        const fs::path p = fs::path(folder.path()) / notify::kScheduleFileName;
        breakIt(p);
        log.clear();
        LocalNotifications s(p, clock);
        ASSERT_TRUE(s.movedAside());
        // Only the start is compared, which leaves room for whatever follows the time. The stamp
        // is the frozen clock's 10:00:00 on 7 March 2027.
        EXPECT_TRUE(s.movedAside()->filename().string().starts_with("reminders.db.corrupt-20270307-100000"));
        EXPECT_TRUE(logged(s.movedAside()->string()));
        EXPECT_TRUE(s.reminders().empty());
        s.registerChannel(channel());
        s.schedule(reminder(1, "2027-03-08T06:00:00"));
        // A second object reads the row while s is still open, which shows that the fresh schedule
        // is in the file at p and not just in memory.
        EXPECT_EQ(LocalNotifications(p, clock).reminders().size(), 1u);
    }
}

TEST_F(ScheduleTest, AnUnusableFileIsAnError) {
    // A directory cannot be opened as a database. Unlike damaged content, it is reported by a
    // throw and left in place instead of being moved aside.
    fs::create_directory(file);
    EXPECT_THROW(LocalNotifications(file, clock), notify::NotifyError);
    EXPECT_TRUE(fs::is_directory(file));
}

} // namespace
