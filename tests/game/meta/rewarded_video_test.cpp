// The watch-video coins screen over a real profile and the test-ads service:
// opening it, the watch button against the notice, the rising pay of a whole
// cycle and beyond, a reward another screen left unpaid, and the way back.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/scenes/scenes.h"
#include "economy_fixture.h"

namespace {

using platform::HapticKind;

// Watches or skips rewarded videos and checks the coins, the bar and the button that follow. The
// click does not pay: the finished video leaves a reward with the ad manager, and a later check by
// the screen collects it, which is why tests run the game on after a video. The balance is kept in
// the profile, while the bar and the rising pay start again when the screen is reopened.
class RewardedVideoTest : public EconomyTest {
protected:
    void openScreen() { open("RewardedVideo", scenes::buildRewardedVideo); }
    float bar() { return game->findActive("Fill")->get<engine::Image>()->fillAmount; }

    /// Presses Watch once it shows, lets the video end, and waits for the next check to pay.
    void watchOne() {
        // After a round the button can stay hidden until another video is ready, so repeated calls
        // have to wait for it.
        ASSERT_TRUE(runUntil([this] { return shown("OnWatchVideoButtonClick"); }));
        click("OnWatchVideoButtonClick");
        watchToTheEnd();
        // Slightly more than a second, so that at least one of the screen's checks falls inside.
        game.run(1.05);
    }
};

TEST_F(RewardedVideoTest, OpeningVibratesOnceEmptiesTheBarAndShowsTheBalance) {
    PlayerData::Coins(1234);
    haptics.kinds.clear();
    openScreen();
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Success});
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    EXPECT_EQ(textOf("coinsText"), "1,234");
    // Sets the balance instead of adding to it: the text becomes 05, not 1,239. Single digits are
    // padded to two.
    PlayerData::Coins(5);
    EXPECT_EQ(textOf("coinsText"), "05");
    EXPECT_EQ(haptics.kinds.size(), 2u) << "every coin change vibrates";
}

TEST_F(RewardedVideoTest, TheWatchButtonShowsOnlyWhileAVideoIsReady) {
    // With fill off no video counts as ready, even though the fixture waited for one to load.
    ads().setFill(false);
    openScreen();
    game.run(1.1);
    EXPECT_TRUE(shown("adNotLoaded"));
    EXPECT_FALSE(shown("OnWatchVideoButtonClick"));

    ads().setFill(true);
    game.run(1.05);
    EXPECT_FALSE(shown("adNotLoaded")) << "swapped within a second";
    EXPECT_TRUE(shown("OnWatchVideoButtonClick"));

    haptics.kinds.clear();
    click("OnWatchVideoButtonClick");
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Selection});
    EXPECT_FALSE(shown("OnWatchVideoButtonClick")) << "hidden at once while the video plays";
    EXPECT_EQ(ads().shown().back(), "rewardedVideo");
    ads().closeAd(); // skipped
    // Long enough for two checks, so a late payment would show up as well.
    game.run(2.1);
    EXPECT_EQ(PlayerData::Coins(), 0) << "a skipped video pays nothing";
    EXPECT_FLOAT_EQ(bar(), 0.0f);
}

TEST_F(RewardedVideoTest, SixVideosInARowPayFiftyMoreEachThroughTheCycleAndThenFiftyAgain) {
    openScreen();
    struct Step {
        int pays;
        float bar;
    };
    // The pay is 50 times the place in the cycle and the bar a fifth for each video: the third
    // pays 150 and fills 0.6. The sixth wraps round to 50, for a total of 800.
    const Step steps[] = {{50, 0.2f}, {100, 0.4f}, {150, 0.6f}, {200, 0.8f}, {250, 1.0f}, {50, 0.2f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pays);
        const int before = PlayerData::Coins();
        watchOne();
        EXPECT_EQ(PlayerData::Coins() - before, s.pays);
        EXPECT_NEAR(bar(), s.bar, 1e-5f);
        // The payment uses up the waiting reward, so the next check cannot pay the same video
        // twice.
        EXPECT_FALSE(manager().canGiveReward());
    }
    EXPECT_EQ(PlayerData::Coins(), 800);
    EXPECT_EQ(textOf("coinsText"), "800");

    // Leaving and coming back starts a new cycle.
    open("RewardedVideo", scenes::buildRewardedVideo);
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    // Had the old cycle gone on, this video would be its second and pay 100. The 850 below shows
    // that it paid 50 as a first one.
    watchOne();
    EXPECT_EQ(PlayerData::Coins(), 850);
}

TEST_F(RewardedVideoTest, ARewardAnotherScreenLeftUnpaidIsPaidAsTheFirstOfTheCycle) {
    // An empty scene has nothing that collects rewards, so the finished video stays unpaid until
    // the coins screen opens.
    open("HomeScreen", [](engine::Engine& e) { e.create("StandIn"); });
    manager().ShowRewardedVideoAd();
    watchToTheEnd();
    ASSERT_TRUE(manager().canGiveReward());
    openScreen();
    // A reward already waiting is collected within 0.1 seconds of opening, without a full second
    // between checks.
    game.run(0.1);
    EXPECT_EQ(PlayerData::Coins(), 50);
    EXPECT_NEAR(bar(), 0.2f, 1e-5f);
    EXPECT_FALSE(manager().canGiveReward());
}

TEST_F(RewardedVideoTest, BackGoesHomeAfterAnInterstitial) {
    openScreen();
    haptics.kinds.clear();
    click("OnBackButtonClick");
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Failure});
    // Compares the whole list, so it also rules out a rewarded video or a second ad being shown on
    // the way out.
    EXPECT_EQ(ads().shown(), std::vector<std::string>{"video"});
    ads().closeAd();
    game.frames(2);
    EXPECT_EQ(game->activeScene(), "HomeScreen");
}

} // namespace
