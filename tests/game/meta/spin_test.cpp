// The spin screen and its wheel: the stock of spins on the first visit, on the
// 5-minute timer (also across a clock set back or a damaged stored time) and
// for videos; the last spin's countdown, review and reminders; and the wheel's
// turn: where it stops, what it pays, its burst, and leaving in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/render/particle_effect.h"
#include "game/core/time_manager.h"
#include "game/meta/spin_wheel.h"
#include "game/run/points_text.h"
#include "platform/log.h"
#include "timed_rewards_fixture.h"

namespace {

// These helpers fix what a spin depends on: the stored stock, the start of the wait and the random
// draws. Time has two sources here: game.run() moves the turn and the once-a-second check, while
// shiftClock() moves the wall clock that the wait is measured on.
class SpinTest : public TimedRewardsTest {
  protected:
    /// A player who has seen the wheel before: this many spins, the wait begun at `since`.
    void returning(int spins, const CustomTime& since) {
        // Marks the first visit as done. Without it, opening the screen would hand out the five
        // starting spins and replace the stock set on the next line.
        store->setInt("spinFirstTime", 1);
        store->setInt("spins", spins);
        PlayerData::SetTime("SpinTime", since);
    }
    // Usable only while a scene with an active wheel is loaded, because the lookup result is
    // dereferenced directly. Fetch it anew after a scene change.
    SpinWheel& wheel() { return *game->findFirstActive<SpinWheel>(); }

    /// A seed under which the next turn lasts `seconds` and stops on `sector` (of 8).
    static std::uint64_t seedFor(int seconds, int sector) {
        // Replays the wheel's two draws for seeds 1, 2, 3 and so on: first the length, 1 to 3,
        // then a number from 0 to 99 taken modulo 8. The order must match the wheel's own. The
        // loop has no other end, so seconds must be 1 to 3 and sector 0 to 7.
        for (std::uint64_t seed = 1;; ++seed) {
            engine::Random r(seed);
            const int time = r.range(1, 4);
            if (time == seconds && r.range(0, 100) % 8 == sector) return seed;
        }
    }
    /// Runs frames until the turn has ended.
    void finishTurn() {
        // The limit of 400 frames makes a wheel that never stops fail the test instead of hanging
        // it.
        for (int i = 0; i < 400 && wheel().isSpinning(); ++i)
            game.frames(1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(wheel().isSpinning());
    }
};

TEST_F(SpinTest, TheFirstVisitGivesFiveSpinsAndStartsTheWaitSchedulingNothing) {
    open("Spin");
    EXPECT_EQ(pref("spins"), 5);
    EXPECT_EQ(pref("spinFirstTime"), 1);
    // The wait begins at the fixture's clock time, even though no spin has been spent yet.
    EXPECT_EQ(PlayerData::GetTime("SpinTime"), CustomTime(2027, 3, 7, 10, 0, 0));
    EXPECT_EQ(label("spinButtonTxt"), "5");
    EXPECT_EQ(label("spinsTxt"), "5");
    EXPECT_EQ(label("coinTxt"), "00");
    EXPECT_FALSE(shown("InsuficientPanel"));
    EXPECT_TRUE(scheduled().empty());
    EXPECT_EQ(reviews(), 0);
    // Sector labels in sector order, as plain numbers.
    std::vector<std::string> prizes;
    for (std::int32_t p : wheel().prize)
        prizes.push_back(std::to_string(p));
    // The loop below pairs label i with prize i, so the number a player sees on a sector is the
    // one it pays. The count is settled first because the children are fetched by index.
    ASSERT_EQ(prizes.size(), 8u);
    for (std::size_t i = 0; i < prizes.size(); ++i)
        EXPECT_EQ(find("textsParent")->child(i)->get<engine::TextLabel>()->text, prizes[i]) << i;
}

TEST_F(SpinTest, SpendingTheLastSpinShowsTheCountdownAndSetsTheRemindersATenthOfASecondLater) {
    returning(1, CustomTime(2027, 3, 7, 10, 0, 0));
    // The press comes 30 seconds into the wait, which lets the checks tell times counted from the
    // press from times counted from the wait's start.
    shiftClock(30);
    reminders->registerChannel({.id = "channel_id"});
    // Takes id 10, which the game uses as well, with other data and a later time. This shows the
    // old entry being cancelled and then replaced.
    reminders->schedule({.id = 10, .channelId = "channel_id", .data = "old", .fire = {2027, 3, 7, 20, 0, 0}});
    open("Spin");
    click("OnSpinButtonCLick");
    EXPECT_EQ(pref("spins"), 0);
    EXPECT_TRUE(scheduled().empty()) << "the old reminders are cancelled at once";
    EXPECT_EQ(reviews(), 0);
    game.run(0.1);
    EXPECT_EQ(reviews(), 1);
    // The times count from the press at 10:00:30, not from the wait's start at 10:00:00: 30
    // minutes later is 10:30:30, and 119 minutes later is 11:59:30.
    const std::vector<Scheduled> expected{{9, "2027-03-07T10:30:30", 1, "SpinReward_30m"},
                                          {10, "2027-03-07T10:59:30", 1, "SpinReward_59m"},
                                          {11, "2027-03-07T11:30:30", 1, "SpinReward_90m"},
                                          {12, "2027-03-07T11:59:30", 1, "SpinReward_119m"}};
    EXPECT_EQ(scheduled(), expected);
    for (const auto& r : reminders->reminders()) {
        EXPECT_EQ(r.title, "Fortune Stride");
        EXPECT_EQ(r.text, "🎁 Get exciting prizes\nSpin Now");
    }
    // The clock now reads 10:00:31, so 4:29 remain until 10:05:00. The second of game time that
    // follows lets the check rewrite the labels.
    shiftClock(1);
    game.run(1.0);
    EXPECT_EQ(label("spinButtonTxt"), "00:04:29");
    EXPECT_EQ(label("spinsTxt"), "0");

    // With none left the button opens the panel instead, and charges nothing.
    finishTurn();
    // The turn had to end first: a press during a turn is ignored anyway and would say nothing
    // about an empty stock.
    click("OnSpinButtonCLick");
    EXPECT_EQ(pref("spins"), 0);
    EXPECT_TRUE(shown("InsuficientPanel"));
    click("ClosePanel");
    EXPECT_FALSE(shown("InsuficientPanel"));
}

TEST_F(SpinTest, PressingSpinDuringATurnChargesNothing) {
    open("Spin");
    click("OnSpinButtonCLick");
    ASSERT_TRUE(wheel().isSpinning());
    click("OnSpinButtonCLick");
    // Five from the first visit less one for the first press; a second charge would leave 3.
    EXPECT_EQ(pref("spins"), 4);
}

TEST_F(SpinTest, TheTimerGrantsOneSpinPerWholeFiveMinutesUpToFiveAndRestartsTheWaitOnReturn) {
    struct Case {
        const char* what;
        int spins;
        int awaySeconds; // since the stored wait began
        int expected;
        const char* button;
    };
    // The grant is the whole number of 300-second steps. 720 seconds give 2; 3600 give 12, which
    // with the four in stock is cut to 5. Seven from videos also drop to 5 at a grant. With the
    // clock an hour back, the wait is 3600 + 300 seconds, shown as 01:05:00.
    const Case cases[] = {
        {"12 minutes with none left", 0, 12 * 60, 2, "2"},       {"an hour with four", 4, 3600, 5, "5"},
        {"5 minutes with seven from videos", 7, 300, 5, "5"},    {"4:59 with none", 0, 299, 0, "00:00:01"},
        {"the clock set back an hour", 0, -3600, 0, "01:05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setClock({2027, 3, 7, 10, 0, 0});
        returning(c.spins, TimeManager::GetCurrentTime());
        shiftClock(c.awaySeconds);
        open("Spin");
        EXPECT_EQ(pref("spins"), c.expected);
        EXPECT_EQ(label("spinButtonTxt"), c.button);
        // In the two rows without a grant, the stored start must not become the current time, or
        // the player would lose the part already waited.
        const bool granted = c.awaySeconds >= 300;
        EXPECT_EQ(PlayerData::GetTime("SpinTime") == TimeManager::GetCurrentTime(),
                  granted || c.awaySeconds == 0)
            << "a grant restarts the wait from the return";
        game->loadScene("HomeScreen");
        game.frames(1);
    }
    // After the 12-minute return, the next spin comes 5 minutes later, not 3.
    setClock({2027, 3, 7, 10, 0, 0});
    returning(0, TimeManager::GetCurrentTime());
    shiftClock(12 * 60);
    open("Spin");
    // The return at 10:12 paid for ten minutes and dropped the other two, so the next spin is due
    // at 10:17. At 10:16:59 the stock is still 2.
    shiftClock(4 * 60 + 59);
    game.run(1.0);
    EXPECT_EQ(pref("spins"), 2);
    EXPECT_EQ(label("spinButtonTxt"), "2");
    shiftClock(1);
    game.run(1.0);
    EXPECT_EQ(pref("spins"), 3);
}

TEST_F(SpinTest, AnEmptyOrDamagedStoredTimeStartsTheWaitFromNowInsteadOfStoppingAtZero) {
    for (const char* damage : {"empty", "month 13"}) {
        SCOPED_TRACE(damage);
        returning(0, CustomTime(2027, 3, 7, 9, 0, 0));
        if (std::string(damage) == "empty") {
            PlayerData::SetTime("SpinTime", CustomTime());
        } else {
            // The time is stored field by field, so a single bad month spoils a stored time that
            // is otherwise whole.
            store->setInt("SpinTime_month", 13);
        }
        open("Spin");
        // Had the 9:00 start been used, the hour since then would have granted spins at once.
        // Instead the wait is written anew and a full five minutes show.
        EXPECT_EQ(PlayerData::GetTime("SpinTime"), TimeManager::GetCurrentTime());
        EXPECT_EQ(label("spinButtonTxt"), "00:05:00");
        shiftClock(300);
        game.run(1.0);
        EXPECT_EQ(pref("spins"), 1);
        game->loadScene("HomeScreen");
        game.frames(1);
    }
}

TEST_F(SpinTest, AWatchedVideoGivesASpinBeyondFiveAndTheNextTimerGrantClampsToFive) {
    ASSERT_TRUE(runUntil([this] { return ads().isReady("rewardedVideo"); }));
    open("Spin");
    // Asks the manager directly, since the panel with the video button opens only when no spins
    // are left.
    manager().ShowRewardedVideoAd();
    ASSERT_TRUE(runUntil([this] { return !ads().isShowing(); }, 20));
    game.run(1.0);
    EXPECT_EQ(pref("spins"), 6);
    game.run(1.0);
    EXPECT_EQ(label("spinsTxt"), "6") << "the labels follow at the next check";
    // A video may lift the stock above five, but the timer's grant ends at five: 6 plus 1 is cut
    // to 5, so the extra spin is lost.
    shiftClock(300);
    game.run(1.0);
    EXPECT_EQ(pref("spins"), 5);
}

TEST_F(SpinTest, WithNoSpinsThePanelOffersAVideoOnlyWhenOneIsReadyAndTheVideoPaysASpin) {
    returning(0, CustomTime(2027, 3, 7, 10, 0, 0));
    ads().setFill(false);
    open("Spin");
    click("OnSpinButtonCLick");
    ASSERT_TRUE(shown("InsuficientPanel"));
    EXPECT_EQ(label("InsuficientTxt"), "Insufficient spins");
    EXPECT_FALSE(shown("WatchVideoButtonClick"));
    click("ClosePanel");

    ads().setFill(true);
    // Turning the supply on is not enough; an ad must have loaded before the panel can offer it.
    ASSERT_TRUE(runUntil([this] { return ads().isReady("rewardedVideo"); }));
    // The panel is opened again because its text and button are checked for the state at this
    // opening.
    click("OnSpinButtonCLick");
    EXPECT_EQ(label("InsuficientTxt"), "Insufficient spins,\nwatch video ad to get a spin");
    ASSERT_TRUE(shown("WatchVideoButtonClick"));
    click("WatchVideoButtonClick");
    ASSERT_TRUE(ads().isShowing());
    ASSERT_TRUE(runUntil([this] { return !ads().isShowing(); }, 20));
    game.run(1.0);
    EXPECT_EQ(pref("spins"), 1);
}

TEST_F(SpinTest, ATurnStopsOnTheDrawnSectorsAbsoluteAngleAndPaysItsPrizeOnceWithABurstToMatch) {
    platform::log::setVerbose(true);
    std::vector<std::string> log;
    // Each log line is kept, so that the number of "Prise" lines can show how often a turn paid.
    platform::log::setSink([&](platform::log::Level, std::string_view line) { log.emplace_back(line); });
    open("Spin");
    auto* burst = find("particle_System")->get<engine::ParticleEffect>();
    // The effect on the parent comes first, followed by those on its children; all must get the
    // same burst size.
    std::vector<engine::ParticleEffect*> effects{burst};
    for (std::size_t i = 0; i < find("particle_System")->childCount(); ++i)
        effects.push_back(find("particle_System")->child(i)->get<engine::ParticleEffect>());

    struct Case {
        int seconds, sector;
        float angle; // where it rests, 0..360
    };
    // 2 s to sector 3 of 8 travels to 2 x 360 + 3 x 45 = 855 degrees: it rests at 135.
    for (const Case c : {Case{2, 3, 135.0f}, Case{1, 6, 270.0f}, Case{3, 0, 0.0f}, Case{1, 7, 315.0f}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s to sector " << c.sector);
        // Seeded right before the click, because the turn has to take the very next two draws. Any
        // draw in between would give another length or sector.
        game->random().seed(seedFor(c.seconds, c.sector));
        const std::int32_t coins = PlayerData::Coins();
        const double began = game->time().time;
        click("OnSpinButtonCLick");
        ASSERT_EQ(wheel().drawnTime(), c.seconds);
        ASSERT_EQ(wheel().drawnItem(), c.sector);
        const std::int32_t prize = wheel().prize[static_cast<std::size_t>(c.sector)];
        game.run(c.seconds - 0.1);
        EXPECT_TRUE(wheel().isSpinning());
        EXPECT_EQ(PlayerData::Coins(), coins) << "nothing is paid while it turns";
        finishTurn();
        EXPECT_NEAR(game->time().time - began, c.seconds, 0.1);
        // The angle does not build on the last one. The second turn starts at 135 and rests at
        // 270; adding its 630 degrees to the start would leave it at 45.
        EXPECT_NEAR(wheel().currentAngle(), c.angle, 1e-3);
        EXPECT_EQ(PlayerData::Coins(), coins + prize);
        // The division drops the remainder before the multiplication, so a prize of 50 would give
        // 20 particles, and so would 55.
        for (engine::ParticleEffect* fx : effects)
            EXPECT_EQ(fx->bursts.front().count, (prize / 10) * 4);
        EXPECT_TRUE(burst->isPlaying());
        EXPECT_EQ(std::count(log.begin(), log.end(), "Prise " + std::to_string(prize)), 1);
        // Emptied for the next turn, which could land on an equal prize and would then count two
        // lines.
        log.clear();
        game.run(1.0);
        EXPECT_EQ(PlayerData::Coins(), coins + prize) << "paid once";
        EXPECT_EQ(label("coinTxt"), formatGrouped(coins + prize));
        // Puts back the spin this turn took, so the next one starts from five again.
        store->setInt("spins", 5);
    }
    platform::log::setVerbose(false);
}

TEST_F(SpinTest, EverySectorAndEveryTurnLengthComeUpAboutEquallyOften) {
    // Many wheels, one turn each, drawn through Spin() itself (each turn stores the spins it took).
    constexpr int n = 800;
    std::vector<SpinWheel*> wheels;
    game.load("Wheels", [&](engine::Engine& e) {
        for (int i = 0; i < n; ++i) {
            auto& w = e.create("wheel").add<SpinWheel>();
            w.prize = {1, 2, 3, 4, 5, 6, 7, 8};
            wheels.push_back(&w);
        }
    });
    game.frames(1);
    // The length is used as an index, so slot 0 is there to show that it stays empty. Numbers 0 to
    // 99 modulo 8 give sectors 0 to 3 thirteen chances and 4 to 7 twelve; 0.13 and 0.12 both lie
    // well inside the band around an eighth.
    std::vector<int> sectors(8), times(4);
    for (SpinWheel* w : wheels) {
        // The draws can be read as soon as Spin() returns, so none of the 800 turns has to run.
        w->Spin();
        ++sectors[static_cast<std::size_t>(w->drawnItem())];
        ++times[static_cast<std::size_t>(w->drawnTime())];
    }
    // 5 standard deviations of 800 draws: under 0.06 for an eighth, 0.085 for a third.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(static_cast<double>(sectors[i]) / n, 1.0 / 8, 0.06) << "sector " << i;
    EXPECT_EQ(times[0], 0);
    for (int t = 1; t <= 3; ++t) EXPECT_NEAR(static_cast<double>(times[t]) / n, 1.0 / 3, 0.085) << t << " s";
}

TEST_F(SpinTest, TheSpaceKeySpinsWithoutLookingAtTheCount) {
    returning(0, CustomTime(2027, 3, 7, 10, 0, 0));
    open("Spin");
    game->input().keyDown("space");
    game.frames(1);
    game->input().keyUp("space");
    EXPECT_TRUE(wheel().isSpinning());
    // The check for an empty stock belongs to the button. The key goes past it, and the turn still
    // takes its spin, from 0 to -1.
    EXPECT_EQ(pref("spins"), -1);
}

TEST_F(SpinTest, LeavingDuringATurnPaysNothingAndLeavesNoRoutineBehind) {
    open("Spin");
    click("OnSpinButtonCLick");
    ASSERT_TRUE(wheel().isSpinning());
    // The shortest turn lasts one second, so after half a second the wheel is still turning
    // whatever was drawn.
    game.run(0.5);
    // The screen's checker and the turn end with the screen; the rest (the ad object's) go on.
    const std::size_t routinesOnTheScreen = game->routines().count();
    click("OnBackButtonClick");
    // Going back may show an ad, depending on whether one is ready; it is closed so that the scene
    // change can follow.
    if (ads().isShowing()) ads().closeAd();
    ASSERT_TRUE(runUntil([this] { return game->activeScene() == "HomeScreen"; }));
    EXPECT_EQ(game->routines().count(), routinesOnTheScreen - 2);
    // Four seconds outlast the longest turn of three, so a payment from a turn that lived on would
    // show by now.
    game.run(4.0);
    EXPECT_EQ(PlayerData::Coins(), 0);
    // The spin was taken at the press and is not given back.
    EXPECT_EQ(pref("spins"), 4);
}

} // namespace
