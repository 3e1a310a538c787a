// The level's interface and its result panel, built by the real scene code
// over a bare "Game" scene: the run's end is raised through the run state as
// the wealth meter would raise it.
#include <gtest/gtest.h>

#include <variant>

#include "engine/render/render_system.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_complete_ui_panel.h"
#include "game/flow/score_update.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_manager.h"
#include "game/services/network_ads.h"
#include "flow_fixture.h"

namespace {

using platform::HapticKind;

// Builds the level's interface, ends a run through the static run state and then advances time to
// watch the result panel open, pay out and lead to other scenes. The score, stars and reward are
// settled inside the win call, while the panel and the unlock follow three seconds later, so tests
// look both before and after that wait. Profile values outlive a reopened level, which lets the
// loops reuse one store but makes each case set the keys it depends on.
class HudTest : public FlowTest {
protected:
    /// Opens the level's interface; withAds adds an ad facade whose reward flag the test sets.
    void openLevel(bool withAds = false) {
        // The flag is captured by copy because the builder is handed on to the loader and must not
        // depend on this call's parameter.
        open("Game", [withAds](engine::Engine& e) {
            scenes::buildGameHud(e);
            if (withAds) {
                engine::GameObject& ads = e.create("AdManager");
                ads.add<CoustomAdsScriptsByQZ::AdManager>();
                ads.add<CoustomAdsScriptsByQZ::networkAds>();
            }
        });
    }
    // Looked up afresh on each call, since opening a level again replaces the scene and a kept
    // reference would point at the old controller.
    CanvasController& controller() { return *t->findFirstActive<CanvasController>(); }
    // Reached through the controller because the panel starts hidden, and a search among active
    // objects would not find it.
    GameCompleteUIPanel& panel() { return *controller().CompletePanel->get<GameCompleteUIPanel>(); }
    std::string textOf(const char* name) {
        engine::GameObject* o = find(name);
        // A missing or inactive label gives a marker text, so a comparison fails readably instead
        // of following a null pointer.
        return o ? o->get<engine::TextLabel>()->text : "<hidden>";
    }
    bool shown(const char* name) { return find(name) != nullptr; }

    /// The run ends at the finish with these points in this tier (the meter's game-win routine raises this).
    void win(std::int32_t points, welthStatus tier) {
        // Points and tier have to be stored before the call, because the score, reward and stars
        // are worked out from them inside it.
        GameManager::CurrentMoney = points;
        GameManager::welthStatus = tier;
        GameManager::CallOnGameWin();
    }
};

TEST_F(HudTest, OpeningALevelShowsItsNumberTheCoinsAndVibratesOnce) {
    struct Case {
        std::int32_t selected; // -1: never stored
        const char* shown;
    };
    // The text shows the stored index plus one: 4 gives "5". With no stored value the level shown
    // is 2, as if index 1 had been selected.
    for (const Case c : {Case{-1, "2"}, Case{0, "1"}, Case{4, "5"}, Case{16, "17"}}) {
        SCOPED_TRACE(c.selected);
        if (c.selected >= 0) store->setInt("SelectedLevel", c.selected);
        else store->deleteKey("SelectedLevel");
        // With an argument Coins stores the amount, without one it reads it. It is set before the
        // recorder is cleared, so that just the opening's feedback is counted.
        PlayerData::Coins(1234);
        haptics.kinds.clear();
        openLevel();
        EXPECT_EQ(textOf("LevelText"), c.shown);
        EXPECT_EQ(textOf("coinTxt"), "1,234");
        EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Success});
        EXPECT_TRUE(GameManager::isControllerOn);
        EXPECT_FALSE(GameManager::isGameOver);
        EXPECT_FALSE(shown("CompletePanel"));
    }
    haptics.kinds.clear();
    PlayerData::Coins(5);
    EXPECT_EQ(textOf("coinTxt"), "05") << "a coin change while the level is open refreshes the text";
    // The recorder was cleared just before the coins changed, so this one entry belongs to the
    // refresh of the text, which also vibrates.
    EXPECT_EQ(haptics.kinds.size(), 1u);
}

TEST_F(HudTest, AWinScoresRewardsAndStarsAtOnceAndOpensThePanelThreeSecondsLater) {
    struct Case {
        std::int32_t points;
        welthStatus tier;
        const char *score, *line, *reward;
        std::int32_t coins, stars;
    };
    // The reward is the points plus a fifth, rounded down: 1234 * 1.2 = 1480.8 pays 1480, and 4 *
    // 1.2 = 4.8 pays 4. The panel's lines use thousands separators and at least two digits, the
    // plain score neither. Business and Bling earn two stars, BelowNormal and Poor none, the other
    // tiers one.
    const Case cases[] = {
        {530, welthStatus::Rich, "530", "Score : 530", "Reward :636", 636, 1},
        {1234, welthStatus::Business, "1234", "Score : 1,234", "Reward :1,480", 1480, 2},
        {2400, welthStatus::Bling, "2400", "Score : 2,400", "Reward :2,880", 2880, 2},
        {300, welthStatus::BelewRich, "300", "Score : 300", "Reward :360", 360, 1},
        {180, welthStatus::Normal, "180", "Score : 180", "Reward :216", 216, 1},
        {90, welthStatus::BelowNormal, "90", "Score : 90", "Reward :108", 108, 0},
        {4, welthStatus::Poor, "4", "Score : 04", "Reward :04", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        store->setInt("SelectedLevel", 2);
        // Equal to the selected level, so that this win unlocks the next one.
        store->setInt("Level", 2);
        openLevel();
        win(c.points, c.tier);
        // No frame has run since the win, so these checks hold the call itself to settling score,
        // reward and stars.
        EXPECT_EQ(controller().score, c.points);
        EXPECT_EQ(controller().scoreText->text, c.score);
        EXPECT_EQ(controller().LevelPanelscoreText->text, c.line);
        EXPECT_EQ(panel().rewardTxt->text, c.reward);
        EXPECT_EQ(panel().reward, c.coins);
        EXPECT_EQ(pref("levelStars2"), c.stars);
        EXPECT_EQ(pref("Level"), 2) << "unlocked only when the panel opens";

        // The two runs bracket the three-second wait: hidden at 2.9 s, open at 3.05 s.
        t.run(2.9);
        EXPECT_FALSE(shown("CompletePanel"));
        t.run(0.15);
        ASSERT_TRUE(shown("CompletePanel"));
        EXPECT_EQ(textOf("TitleTxt"), "Comlete");
        EXPECT_TRUE(shown("X2Panel"));
        EXPECT_TRUE(shown("OnCollectButtonClick")) << "no rewarded video is ready";
        EXPECT_FALSE(shown("RvButtons"));
        EXPECT_TRUE(shown("NextButton"));
        EXPECT_FALSE(GameManager::isControllerOn);
        EXPECT_EQ(pref("Level"), 3);
    }
}

TEST_F(HudTest, OnlyAWinOfTheHighestUnlockedLevelUnlocksOneMore) {
    struct Case {
        std::int32_t selected, level, after; // level -1: never stored
    };
    // A selected level at or above the stored one raises it by one, so 3 over 2 gives 3. A lower
    // one leaves it alone, and a missing key counts as 0.
    for (const Case c : {Case{0, -1, 1}, Case{2, 2, 3}, Case{3, 2, 3}, Case{1, 3, 3}, Case{0, 5, 5}}) {
        SCOPED_TRACE(::testing::Message() << c.selected << " of " << c.level);
        store->setInt("SelectedLevel", c.selected);
        if (c.level >= 0) store->setInt("Level", c.level);
        else store->deleteKey("Level");
        openLevel();
        win(200, welthStatus::Normal);
        t.run(3.1);
        EXPECT_EQ(pref("Level"), c.after);
    }
}

TEST_F(HudTest, TheLatestWinDecidesTheStarsEvenWhenAnEarlierOneEarnedMore) {
    store->setInt("SelectedLevel", 0);
    openLevel();
    win(900, welthStatus::Business);
    // The key ends in the selected index. The second win overwrites the 2 with a 1: the best
    // result is not kept.
    EXPECT_EQ(pref("levelStars0"), 2);
    openLevel();
    win(200, welthStatus::Normal);
    EXPECT_EQ(pref("levelStars0"), 1);
}

TEST_F(HudTest, CollectingPaysTheRewardOnceAndHidesTheRewardSection) {
    PlayerData::Coins(100);
    openLevel();
    win(530, welthStatus::Rich);
    t.run(3.1);
    click("OnCollectButtonClick");
    // The 100 coins held before plus the reward of 636.
    EXPECT_EQ(PlayerData::Coins(), 736);
    EXPECT_EQ(textOf("coinTxt"), "736");
    EXPECT_FALSE(shown("X2Panel"));
    // Paying out does not leave the field at 0: it receives a new multiple of ten from 50 to 140.
    // After collecting, reward no longer tells what was paid.
    EXPECT_EQ(panel().reward % 10, 0);
    EXPECT_GE(panel().reward, 50);
    EXPECT_LE(panel().reward, 140);
    EXPECT_EQ(panel().rewardTxt->text, "Reward :636") << "the text keeps the amount paid";
}

TEST_F(HudTest, ALostRunOpensThePanelAsTryAgainWithNothingToCollectEvenWhilePaused) {
    PlayerData::Coins(40);
    openLevel();
    click("PauseButtonClick");
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_TRUE(shown("PausePanel"));
    // A lost run skips the three-second wait: the panel is open after the next frame, even though
    // the controls are paused.
    GameManager::CallGameOver(); // the meter's game-over routine, 5 s after the points fell below zero
    t.frames(1);
    ASSERT_TRUE(shown("CompletePanel"));
    EXPECT_EQ(textOf("TitleTxt"), "TryAgian");
    EXPECT_TRUE(panel().isLose);
    EXPECT_EQ(panel().reward, 0);
    for (const char* hidden : {"X2Panel", "OnCollectButtonClick", "NextButton", "ScoreBadge"}) {
        EXPECT_FALSE(shown(hidden)) << hidden;
    }
    EXPECT_TRUE(shown("ReplayButton"));
    // Called directly because the button is hidden and click would fail on it. With a reward of 0
    // the coins stay at 40.
    panel().OnCollectButtonClick();
    EXPECT_EQ(PlayerData::Coins(), 40);
}

TEST_F(HudTest, AFinishedVideoPaysTwiceTheRewardHalfASecondLaterAndOnlyOnce) {
    PlayerData::Coins(0);
    openLevel(true);
    win(530, welthStatus::Rich);
    t.run(3.1);
    auto* ads = t->findFirstActive<CoustomAdsScriptsByQZ::networkAds>();
    // Setting the flag stands for a finished video. The panel notices it in the next frame and
    // clears it, which keeps the same video from paying again.
    ads->canGiveNetworkReward = true; // the video was watched to its end
    t.frames(1);
    EXPECT_FALSE(ads->canGiveNetworkReward) << "the panel reports the reward as given at once";
    // The click lands inside the half-second wait. It must not pay the single reward, or the
    // player would receive it on top of the doubled one.
    click("OnCollectButtonClick"); // while the doubled payment is on its way
    EXPECT_EQ(PlayerData::Coins(), 0);
    t.run(0.5);
    // Twice the reward of 636. The further second below would reveal a repeated payment.
    EXPECT_EQ(PlayerData::Coins(), 1272);
    EXPECT_FALSE(shown("X2Panel"));
    EXPECT_TRUE(find("explosion")->get<engine::ParticleEffect>()->isPlaying());
    t.run(1.0);
    EXPECT_EQ(PlayerData::Coins(), 1272);
}

TEST_F(HudTest, TheDoubledRewardsBurstDrawsOverThePanelAndItsDim) {
    openLevel(true);
    win(530, welthStatus::Rich);
    t.run(3.1);
    t->findFirstActive<CoustomAdsScriptsByQZ::networkAds>()->canGiveNetworkReward = true;
    // Past the half-second wait, so the payment has been made and its burst is still on screen.
    t.run(0.7);
    engine::RenderSystem& render = engine::RenderSystem::of(t.engine());
    render.build();
    const platform::DrawList& list = render.drawList();
    EXPECT_TRUE(list.particles.empty()) << "the burst plays on the interface, not in the world behind it";
    // In drawing order: the dim, then the panel's card, then the stars.
    std::ptrdiff_t dim = -1, card = -1, firstStar = -1, stars = 0;
    // The position in this list is the drawing order, so comparing indices tells what covers what.
    for (std::size_t i = 0; i < list.screen.size(); ++i) {
        const auto* image = std::get_if<platform::ScreenImage>(&list.screen[i]);
        if (!image) continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        // The dim is recognised by its look: nearly black and a little over 70 percent opaque. A
        // change to its colour or opacity has to be matched here.
        if (image->color.a > 0.7f && image->color.a < 0.75f && image->color.r < 0.05f && dim < 0) dim = at;
        // Rounded rectangles drawn before the dim belong to the interface beneath it, so the first
        // one after it is taken as the card.
        if (image->sprite.shape == platform::SpriteShape::RoundedRect && dim >= 0 && card < 0) card = at;
        if (image->sprite.shape == platform::SpriteShape::Star && image->rect.width > 10) {
            // The earliest wide star in the list is kept, so a single one drawn below the card is
            // enough to fail the order check.
            if (firstStar < 0) firstStar = at;
            ++stars;
        }
    }
    // Fatal, because without a dim the card is not searched for either and the comparisons below
    // would mean nothing.
    ASSERT_GE(dim, 0);
    EXPECT_GT(card, dim);
    EXPECT_GT(firstStar, card);
    EXPECT_GT(stars, 50);
}

TEST_F(HudTest, LeavingButtonsPlayTheirFeedbackAndLoadTheirScene) {
    struct Case {
        const char* button;
        HapticKind feedback;
        const char* scene;
        std::int32_t selectedAfter;
    };
    // Next moves the selection on from 4 to 5 and loads the same scene as replay. Home and back
    // keep the selection and give the failure feedback.
    const Case cases[] = {
        {"ReplayButton", HapticKind::Success, "Game", 4},
        {"NextButton", HapticKind::Success, "Game", 5},
        {"HomeButtonClick", HapticKind::Failure, "HomeScreen", 4},
        {"BackButtonClick", HapticKind::Failure, "LevelSelection", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        store->setInt("SelectedLevel", 4);
        openLevel();
        win(100, welthStatus::Normal);
        t.run(3.1);
        // Opening the level already played feedback, so the recorder is emptied to make the
        // button's own the first entry.
        haptics.kinds.clear();
        click(c.button);
        EXPECT_EQ(t->activeScene(), c.scene);
        EXPECT_EQ(haptics.kinds.front(), c.feedback);
        EXPECT_EQ(pref("SelectedLevel"), c.selectedAfter) << "next does not check the level is unlocked";
    }
}

TEST_F(HudTest, PauseAndResumeSwitchTheControlsAndThePausePanel) {
    openLevel();
    // Drops the feedback of opening the level, so the final comparison sees exactly one Selection
    // for each of the two clicks.
    haptics.kinds.clear();
    click("PauseButtonClick");
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_TRUE(shown("PausePanel"));
    click("ResumeButtonClick");
    EXPECT_TRUE(GameManager::isControllerOn);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(haptics.kinds, (std::vector<HapticKind>{HapticKind::Selection, HapticKind::Selection}));
}

} // namespace
