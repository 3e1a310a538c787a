// The daily-reward screen: the first visit's reward, the amount a coin
// reminder leaves, a claim with its celebration, review and reminders, the
// countdown and the panel with nothing waiting, one reward at most however
// long the player stays away, and a damaged stored time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/particle_effect.h"
#include "game/core/time_manager.h"
#include "game/meta/daily_reward_scene.h"
#include "timed_rewards_fixture.h"

namespace {

using platform::HapticKind;

// Takes the daily reward screen through first visits, claims and waits on a clock the tests
// control, checking coins, texts, the stored time and reminders. The state between visits lives in
// preferences, and claimedBefore sets them so that a test can begin in the middle of a wait.
// Shifting the clock before open stands for time spent away; shifting it while the screen is open
// needs a game.run afterwards before the texts are read. Tests with several cases call leave
// between them, so that each open starts from another scene.
class DailyRewardTest : public TimedRewardsTest {
  protected:
    /// A player who has claimed before: the current wait began at `since`.
    void claimedBefore(const CustomTime& since) {
        store->setInt("DailyRewardFirst", 1);
        store->setInt("AvilableDailyReward", 0);
        PlayerData::SetTime("DailyRewardTime", since);
    }
    void leave() {
        game->loadScene("HomeScreen");
        game.frames(1);
    }
};

TEST_F(DailyRewardTest, TheFirstVisitPaysFiftyWithACelebrationAndSetsTheFourRemindersAfterTheClaim) {
    open("DailyReward");
    EXPECT_EQ(pref("DailyRewardFirst"), 1);
    // The wait starts at the first visit, not at the claim; the end of this test checks that
    // claiming leaves the time alone.
    EXPECT_EQ(PlayerData::GetTime("DailyRewardTime"), CustomTime(2027, 3, 7, 10, 0, 0));
    EXPECT_EQ(label("rvtxt"), "50");
    EXPECT_EQ(label("claimTxt"), "CLAIM");
    EXPECT_TRUE(shown("rewardImage"));

    click("onClamButtonClick");
    EXPECT_EQ(pref("coins"), 50);
    EXPECT_EQ(pref("AvilableDailyReward"), 0);
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Success});
    EXPECT_TRUE(find("ps")->get<engine::ParticleEffect>()->isPlaying());
    EXPECT_FALSE(shown("rewardImage"));
    EXPECT_TRUE(shown("rvtxt"));
    // Nothing is scheduled in the frames of the click itself. The reminders and the review request
    // are expected only after the further 0.1 seconds.
    EXPECT_TRUE(scheduled().empty());
    game.run(0.1);
    EXPECT_EQ(reviews(), 1);
    // The steps are four hours apart, counted from 10:00, so the fourth falls at 02:00 on the next
    // day.
    const std::vector<Scheduled> expected{{5, "2027-03-07T14:00:00", 1, "DailyReward_4H"},
                                          {6, "2027-03-07T18:00:00", 2, "DailyReward_8H"},
                                          {7, "2027-03-07T22:00:00", 3, "DailyReward_12H"},
                                          {8, "2027-03-08T02:00:00", 4, "DailyReward_16H"}};
    EXPECT_EQ(scheduled(), expected);
    for (const auto& r : reminders->reminders()) {
        EXPECT_EQ(r.title, "Fortune Stride");
        EXPECT_EQ(r.text, "🎁 Your reward is available get it now\nCollect Now");
    }
    game.run(1.0);
    // Still the full four hours after more than a second of frames: the countdown follows the test
    // clock, which game.run does not move.
    EXPECT_EQ(label("claimTxt"), "04:00:00");
    EXPECT_EQ(label("coinTxt"), "50");
    EXPECT_EQ(PlayerData::GetTime("DailyRewardTime"), CustomTime(2027, 3, 7, 10, 0, 0))
        << "a claim keeps the wait";
}

TEST_F(DailyRewardTest, AClaimTenMinutesInCountsDownFromTheFirstVisitAndAnotherPressShowsThePanel) {
    open("DailyReward");
    // Ten minutes of the four-hour wait are gone before the claim, which leaves 03:50:00.
    shiftClock(10 * 60);
    click("onClamButtonClick");
    game.run(1.0);
    EXPECT_EQ(label("claimTxt"), "03:50:00");
    haptics.kinds.clear();

    click("onClamButtonClick");
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Failure});
    EXPECT_EQ(pref("coins"), 50) << "nothing waiting pays nothing";
    ASSERT_TRUE(shown("InsuficientPanel"));
    EXPECT_EQ(label("InsuficientTxt"), "Next Reward Available In 03:50:00");
    // Moves the clock by five seconds; the run after it gives the open panel time to refresh its
    // text.
    shiftClock(5);
    game.run(1.0);
    EXPECT_EQ(label("InsuficientTxt"), "Next Reward Available In 03:49:55");
    click("ClosePanel");
    EXPECT_FALSE(shown("InsuficientPanel"));
}

TEST_F(DailyRewardTest, TheAmountACoinReminderLeftIsPaidClampedToFiftyToFiveThousand) {
    struct Case {
        std::int32_t currentReward, paid;
    };
    std::int32_t coins = 0;
    // Each amount is paid on top of the last, so the balance goes 50, 100, 900, 4100 and 9100. 20
    // is raised to 50 and 9000 is cut to 5000.
    for (const Case c : {Case{0, 50}, Case{20, 50}, Case{800, 800}, Case{3200, 3200}, Case{9000, 5000}}) {
        SCOPED_TRACE(c.currentReward);
        // Set before the screen opens, since the amount is already expected on its label right
        // after opening.
        GameManager::currentReward = c.currentReward;
        store->setInt("AvilableDailyReward", 1);
        open("DailyReward");
        EXPECT_EQ(label("rvtxt"), std::to_string(c.paid));
        click("onClamButtonClick");
        coins += c.paid;
        EXPECT_EQ(pref("coins"), coins);
        leave();
    }
}

TEST_F(DailyRewardTest, AwayForNineHoursOneRewardWaitsAndTheNextWaitStartsAtTheReturn) {
    for (const bool claimed : {true, false}) {
        SCOPED_TRACE(claimed ? "after a claim" : "without claiming");
        // The previous pass left the clock at 19:00, so it is put back for both passes to cover
        // the same nine hours.
        setClock({2027, 3, 7, 10, 0, 0});
        claimedBefore(TimeManager::GetCurrentTime());
        if (!claimed) store->setInt("AvilableDailyReward", 1);
        // Nine hours hold two whole four-hour waits, yet the count expected below is 1: waits
        // missed while away do not add up.
        shiftClock(9 * 3600);
        open("DailyReward");
        EXPECT_EQ(pref("AvilableDailyReward"), 1);
        EXPECT_EQ(label("claimTxt"), "CLAIM");
        EXPECT_EQ(PlayerData::GetTime("DailyRewardTime"), CustomTime(2027, 3, 7, 19, 0, 0));
        click("onClamButtonClick");
        click("onClamButtonClick");
        // The balance carries over between the passes. Each adds 50, which makes 100 after the
        // second.
        EXPECT_EQ(pref("coins"), claimed ? 50 : 100) << "one claim pays, the second finds nothing";
        leave();
    }
}

TEST_F(DailyRewardTest, AnEmptyOrDamagedStoredTimeStartsTheWaitFromNowInsteadOfStoppingAtZero) {
    for (const char* damage : {"empty", "30 February"}) {
        SCOPED_TRACE(damage);
        claimedBefore(CustomTime(2027, 3, 7, 9, 0, 0));
        if (std::string(damage) == "empty") {
            PlayerData::SetTime("DailyRewardTime", CustomTime());
        } else {
            // A day that the calendar does not have, with every field filled in, as opposed to the
            // empty time in the other case.
            PlayerData::SetTime("DailyRewardTime", CustomTime(2027, 2, 30, 9, 0, 0));
        }
        open("DailyReward");
        // Compared with the current clock rather than a fixed time, because the first pass moves
        // the clock on by four hours.
        EXPECT_EQ(PlayerData::GetTime("DailyRewardTime"), TimeManager::GetCurrentTime());
        EXPECT_EQ(label("claimTxt"), "04:00:00");
        shiftClock(4 * 3600);
        // The screen stays open over the end of the wait, so this run is what lets the label
        // change from countdown to CLAIM.
        game.run(1.0);
        EXPECT_EQ(label("claimTxt"), "CLAIM");
        leave();
    }
}

TEST_F(DailyRewardTest, BackPlaysTheFailureFeedbackAsksForAnInterstitialAndGoesHome) {
    // An interstitial has to be loaded first; otherwise the count of shown ads could stay the same
    // for a reason other than the button.
    ASSERT_TRUE(runUntil([this] { return ads().isReady(); }));
    open("DailyReward");
    const std::size_t before = ads().shown().size();
    click("OnBackButtonClick");
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Failure});
    EXPECT_EQ(ads().shown().size(), before + 1);
    // The ad is closed by hand, and only then does the test wait for the home screen.
    ads().closeAd();
    ASSERT_TRUE(runUntil([this] { return game->activeScene() == "HomeScreen"; }));
}

} // namespace
