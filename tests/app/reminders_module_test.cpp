// Reminders in the real program (in process, headless): the coin reminders of
// a start, the clock making them due, and a second start opened from one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "game/core/game_manager.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Starts the program three times on one data folder to follow coin reminders from being scheduled,
// through coming due, to opening a later start. The order matters: the first start leaves reminder
// 2 shown, the second is opened from it and clears the shown list, and the third then asks for a
// reminder that is not shown. The clock step moves time ahead, so days pass within seconds. A
// separate test checks how the reminder options are parsed, without running the program.
json scheduledIds(const json& dump) {
    json out = json::array();
    for (const json& r : dump["reminders"]["scheduled"]) out.push_back(r["id"]);
    return out;
}

TEST(RemindersModule, CoinRemindersComeDueOnTheClockAndOpenTheNextStart) {
    testing_support::TempDir dir;
    auto first = testing_support::runScript(dir.path(), R"([
        {"clock": "2027-03-07T10:00:00"}, {"dump": "start"}, {"wait": 1}, {"dump": "scheduled"},
        {"clock": "+61h"}, {"wait": 1.1}, {"dump": "due"}])");
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_EQ(first.dumps.size(), 3u);
    // The first dump comes before any wait, when nothing is scheduled yet; the five reminders are
    // there one second later.
    EXPECT_EQ(first.dumps[0]["reminders"], json({{"scheduled", json::array()}, {"shown", json::array()},
                                                 {"openedFrom", nullptr}}));
    const json& scheduled = first.dumps[1]["reminders"]["scheduled"];
    ASSERT_EQ(scheduled.size(), 5u);
    // The wall clock runs on in real time from the moment the script set: fire times count to the minute.
    const auto minute = [](const json& reminder) { return reminder["fire"].get<std::string>().substr(0, 16); };
    // A copy, because the fire time is erased from it below: that is compared only to the minute,
    // while the other fields must match exactly.
    json reminder2 = scheduled[2];
    EXPECT_EQ(minute(reminder2), "2027-03-09T22:00");
    reminder2.erase("fire");
    EXPECT_EQ(reminder2, json({{"id", 2},
                                  {"title", "Fortune Stride"},
                                  {"text", "💰 You have earned 800 Coins \nCollect Now"},
                                  {"badge", 4},
                                  {"data", "GiveCoin_800"}}));
    // Counted from 10:00 on 7 March, reminders 0, 2 and 4 fire after 20, 60 and 100 hours.
    EXPECT_EQ(minute(scheduled[0]), "2027-03-08T06:00");
    EXPECT_EQ(minute(scheduled[4]), "2027-03-11T14:00");
    // The clock moved 61 hours, just past the 60-hour reminder, so 0 to 2 have been shown and 3
    // and 4 still wait.
    EXPECT_EQ(first.dumps[2]["reminders"]["shown"], json({0, 1, 2}));
    EXPECT_EQ(scheduledIds(first.dumps[2]), json({3, 4}));

    auto second = testing_support::runScript(dir.path(), R"([{"dump": "opened"}, {"wait": 1.5}, {"dump": "later"}])",
                                             {"--opened-from-notification", "2"});
    ASSERT_EQ(second.code, 0) << second.errors;
    const json& opened = second.dumps[0];
    // The number in the reminder's data, GiveCoin_800, becomes the reward waiting in this run.
    EXPECT_EQ(opened["run"]["currentReward"], 800);
    EXPECT_EQ(opened["reminders"]["openedFrom"], "GiveCoin_800");
    EXPECT_EQ(opened["reminders"]["shown"], json::array()); // cleared at start
    // Analytics is still running its start-up check when the checker starts.
    EXPECT_EQ(opened["analytics"], json::array());
    EXPECT_EQ(second.dumps[1]["run"]["currentReward"], 800);
    // The new start schedules the full set again, including the three that were already shown.
    EXPECT_EQ(scheduledIds(second.dumps[1]), json({0, 1, 2, 3, 4}));

    GameManager::resetForTests(); // a new process starts with the defaults
    auto third = testing_support::runScript(dir.path(), R"([{"dump": "plain"}])", {"--opened-from-notification", "3"});
    ASSERT_EQ(third.code, 0) << third.errors;
    EXPECT_EQ(third.dumps[0]["reminders"]["openedFrom"], nullptr);
    EXPECT_EQ(third.dumps[0]["run"]["currentReward"], 0);
    // Reminder 3 was scheduled but is not on show, so the program reports it and goes on as a
    // plain start, still with exit code 0.
    EXPECT_NE(third.errors.find("No reminder 3 is shown"), std::string::npos) << third.errors;
}

TEST(RemindersModule, TheReminderOptionsAreChecked) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--opened-from-notification", "2"}, ""},
        {{"--opened-from-notification", "two"}, "--opened-from-notification needs a reminder id (a whole number), not \"two\""},
        {{"--opened-from-notification", "2.5"}, "--opened-from-notification needs a reminder id (a whole number), not \"2.5\""},
        {{"--opened-from-notification", ""}, "--opened-from-notification needs a reminder id (a whole number), not \"\""},
        {{"--opened-from-notification", "99999999999"}, "--opened-from-notification needs a reminder id (a whole number), not \"99999999999\""},
        {{"--opened-from-notification"}, "--opened-from-notification needs a value"},
        {{"--deliver-reminders"}, ""},
    };
    // Parsing judges only the form of the id: it must be a whole number that fits, so 99999999999
    // is refused. Whether such a reminder is shown comes out only in a run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const app::ParseResult r = app::parseOptions(c.args);
        EXPECT_EQ(r.error, c.error);
    }
    // The table compares error texts alone; these two lines prove that the values reach the
    // options.
    EXPECT_EQ(app::parseOptions({"--opened-from-notification", "2"}).options.openedFromNotification, 2);
    EXPECT_TRUE(app::parseOptions({"--deliver-reminders"}).options.deliverReminders);
}

} // namespace
