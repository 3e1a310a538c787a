// The skin shop over a real profile and the test-ads service: what each card
// says, the confirmation panel in its three forms, buying, selecting, the
// coins a video pays while the shop is open, and the ways out; and the home
// screen's ball wearing the skin in use.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "game/meta/skin_item.h"
#include "game/scenes/scenes.h"
#include "economy_fixture.h"

namespace {

using platform::HapticKind;

// Card numbers run from 0 to 5 and serve twice: "Skin2" is the card object and "Ball2" is its
// bought flag in the profile. The label and press helpers need the shop to be open, while owned()
// reads a null lookup as a card without the mark.
class SkinShopTest : public EconomyTest {
protected:
    void openShop() { open("SkinSelection", scenes::buildSkinSelection); }
    engine::GameObject* card(int index) { return find("Skin" + std::to_string(index)); }
    std::string label(int index) { return textOf(below(card(index), "buyButtonTxt")); }
    bool owned(int index) { return below(card(index), "OwnedImage") != nullptr; }
    void press(int index) { click(below(card(index), "OnBuyButton")); }
    /// Presses a card that is not bought, and lets the panel pop in.
    void openPanel(int index) {
        press(index);
        game.run(0.5);
    }
};

TEST_F(SkinShopTest, EachCardShowsItsSkinAndWhatItsButtonDoes) {
    struct Case {
        const char* profile;
        std::vector<std::pair<const char*, int>> flags;
        int selected; // -1: never stored
        std::vector<std::string> labels;
        std::vector<bool> owned;
    };
    // Each row holds six labels and six marks, indexed by card. In "some bought", Ball5 is 1, so
    // card 5 reads SELECT and carries the mark, while Ball1 is 2, so card 1 still shows its price.
    const Case cases[] = {
        {"fresh", {}, -1,
         {"SELECTED", "BUY : 500", "BUY : 1,500", "BUY : 3,000", "BUY : 10,000", "BUY : 25,000"},
         {false, false, false, false, false, false}},
        // A free skin never shows the mark, even with a bought flag; 2 is not bought.
        {"some bought", {{"Ball0", 1}, {"Ball1", 2}, {"Ball2", 1}, {"Ball5", 1}}, 2,
         {"SELECT", "BUY : 500", "SELECTED", "BUY : 3,000", "BUY : 10,000", "SELECT"},
         {false, false, true, false, false, true}},
        // A selection no card has: every owned card offers itself.
        {"stray selection", {{"Ball3", 1}}, 9,
         {"SELECT", "BUY : 500", "BUY : 1,500", "SELECT", "BUY : 10,000", "BUY : 25,000"},
         {false, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // The store outlives a pass, so the flags of the row before must go first. Otherwise Ball5
        // from "some bought" would turn card 5 from "BUY : 25,000" into "SELECT" in the last row.
        for (int i = 0; i < 6; ++i) store->deleteKey("Ball" + std::to_string(i));
        for (const auto& [key, value] : c.flags) store->setInt(key, value);
        // A negative number means the key is removed, not that -1 is written. The fresh profile
        // thus checks the default: with nothing stored, card 0 counts as selected.
        if (c.selected >= 0) PlayerData::selectedSkin(c.selected);
        else store->deleteKey("_selectedSkin");
        openShop();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(label(i), c.labels[static_cast<std::size_t>(i)]);
            EXPECT_EQ(owned(i), c.owned[static_cast<std::size_t>(i)]);
        }
    }
    // These texts do not depend on the profile, so they are checked once, on the shop the last
    // case left open.
    const std::vector<std::vector<std::string>> texts{
        {"Classic", "Weight : 1Kg", "Bounce : 0.5e"},    {"Tennis", "Weight : 0.6Kg", "Bounce : 0.7e"},
        {"Beach", "Weight : 0.4Kg", "Bounce : 0.85e"},   {"Bowling", "Weight : 7Kg", "Bounce : 0.1e"},
        {"Golden", "Weight : 2.5Kg", "Bounce : 0.6e"},   {"Disco", "Weight : 1.2Kg", "Bounce : 0.9e"},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& want = texts[static_cast<std::size_t>(i)];
        EXPECT_EQ(textOf(below(card(i), "nameTxt")), want[0]);
        EXPECT_EQ(textOf(below(card(i), "weightTxt")), want[1]);
        EXPECT_EQ(textOf(below(card(i), "bounceTxt")), want[2]);
    }
    EXPECT_FALSE(shown("confirmationPanel"));
}

TEST_F(SkinShopTest, TheConfirmationPanelOffersThePurchaseAVideoOrNothing) {
    struct Case {
        const char* what;
        int coins;
        bool videoReady;
        int card;
        const char* message;
        const char* confirm; // nullptr: no confirm button
    };
    // The limit lies at the price itself: 1500 coins buy a 1500 skin, 1499 do not. "plenty" also
    // has a video ready, which shows that the purchase wins when the coins suffice. The message
    // writes the price without the comma used on the card.
    const Case cases[] = {
        {"just enough", 1500, false, 2, "Do you want to buy this Item in 1500 coins", "YES"},
        {"plenty", 30000, true, 5, "Do you want to buy this Item in 25000 coins", "YES"},
        {"one short, video ready", 1499, true, 2, "Insufficient funds!\n watch video to get 100 coins", "WATCH AD"},
        {"one short, no video", 1499, false, 2, "Insufficient funds!\n you should earn some ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData::Coins(c.coins);
        // Coins and ad supply are both set before the panel opens, because its form depends on
        // them.
        ads().setFill(c.videoReady);
        openShop();
        // Cleared after the shop has opened, so the list compared below holds just the feedback of
        // the card press.
        haptics.kinds.clear();
        openPanel(c.card);
        // Comparing the whole list demands exactly one Success, even in the rows where the coins
        // are too few.
        EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Success});
        ASSERT_TRUE(shown("confirmationPanel"));
        EXPECT_EQ(textOf("messageTxt"), c.message);
        EXPECT_EQ(shown("confirmButton"), c.confirm != nullptr);
        // The last row has no confirm button, so there is no text to read.
        if (c.confirm) {
            EXPECT_EQ(textOf("confirmButtonTxt"), c.confirm);
        }
        click("ClosePanel");
        EXPECT_FALSE(shown("confirmationPanel"));
        EXPECT_EQ(PlayerData::Coins(), c.coins) << "opening and closing the panel costs nothing";
    }
}

TEST_F(SkinShopTest, BuyingWithExactlyThePriceLeavesNoCoinsThenTheSkinIsSelectedThenPlayed) {
    PlayerData::Coins(1500);
    openShop();
    openPanel(2);
    click("confirmButton");
    EXPECT_FALSE(shown("confirmationPanel")) << "a choice closes the panel";
    EXPECT_EQ(PlayerData::Coins(), 0);
    // A balance of zero is shown as two digits.
    EXPECT_EQ(textOf("coinTxt"), "00");
    EXPECT_EQ(store->getInt("Ball2", 0), 1);
    EXPECT_TRUE(owned(2));
    EXPECT_EQ(label(2), "SELECT") << "buying does not select";
    EXPECT_EQ(PlayerData::selectedSkin(), 0);
    EXPECT_EQ(label(0), "SELECTED");

    // The same button now selects, because the card is owned. The weight and bounce read from
    // PlayerData must follow at once: 0.4 and 0.85 are the numbers on the Beach card.
    press(2);
    EXPECT_EQ(PlayerData::selectedSkin(), 2);
    EXPECT_FLOAT_EQ(PlayerData::weight(), 0.4f);
    EXPECT_FLOAT_EQ(PlayerData::Bounciness(), 0.85f);
    EXPECT_EQ(label(0), "SELECT");
    EXPECT_EQ(label(2), "SELECTED");
    EXPECT_FALSE(shown("confirmationPanel"));

    // The skin in use goes straight to the level grid: no haptic, no interstitial.
    haptics.kinds.clear();
    // The list of shown ads keeps growing through the test, so an unchanged length is the proof
    // that this press showed none.
    const std::size_t adsBefore = ads().shown().size();
    press(2);
    game.frames(1);
    EXPECT_EQ(game->activeScene(), "LevelSelection");
    EXPECT_TRUE(haptics.kinds.empty());
    EXPECT_EQ(ads().shown().size(), adsBefore);
}

TEST_F(SkinShopTest, EveryOpeningRewiresTheConfirmButtonAndAWatchedVideoPaysAHundredOnce) {
    PlayerData::Coins(600);
    openShop();
    // With 600 coins the first opening wires the button to a purchase the player could afford.
    // That matters for the check after the second opening.
    openPanel(1); // 500: could buy
    EXPECT_EQ(textOf("confirmButtonTxt"), "YES");
    click("ClosePanel");
    openPanel(2); // 1500: too few, a video is ready
    EXPECT_EQ(textOf("confirmButtonTxt"), "WATCH AD");
    haptics.kinds.clear();
    click("confirmButton");
    // Had the first wiring stayed in place, this click would also have bought card 1, since 600
    // coins cover its 500.
    EXPECT_EQ(store->getInt("Ball1", 0), 0) << "the first opening's purchase is gone";
    EXPECT_EQ(ads().shown().back(), "rewardedVideo");
    EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{HapticKind::Selection});

    watchToTheEnd();
    // 600 and the 100 for the video make 700.
    EXPECT_EQ(PlayerData::Coins(), 700);
    EXPECT_EQ(textOf("coinTxt"), "700");
    // The right to a reward is used up by the payment, so it reads false again here.
    EXPECT_FALSE(manager().canGiveReward());
    EXPECT_EQ(haptics.kinds, (std::vector<HapticKind>{HapticKind::Selection, HapticKind::Selection}));
    // Three more seconds give a second payment time to happen; it would show as 800.
    game.run(3);
    EXPECT_EQ(PlayerData::Coins(), 700) << "paid once";
}

TEST_F(SkinShopTest, BackGoesHomeAndNextToTheGridEachAfterAnInterstitial) {
    struct Case {
        const char* button;
        HapticKind haptic;
        const char* scene;
    };
    for (const Case c : {Case{"BackButtonClick", HapticKind::Failure, "HomeScreen"},
                         Case{"NextButtonClick", HapticKind::Success, "LevelSelection"}}) {
        SCOPED_TRACE(c.button);
        // The first pass uses up an interstitial, so the second has to wait until another is
        // ready. Without one the count below could not rise.
        ASSERT_TRUE(runUntil([this] { return ads().isReady(); }));
        openShop();
        haptics.kinds.clear();
        const std::size_t before = ads().shown().size();
        click(c.button);
        EXPECT_EQ(haptics.kinds, std::vector<HapticKind>{c.haptic});
        // Stops here on failure, since the next line would otherwise look at an older ad.
        ASSERT_EQ(ads().shown().size(), before + 1);
        EXPECT_EQ(ads().shown().back(), "video");
        // The ad has to be closed before the scene is checked; the two frames after it let the
        // change take place.
        ads().closeAd();
        game.frames(2);
        EXPECT_EQ(game->activeScene(), c.scene);
    }
}

class HomeBallTest : public EconomyTest {
protected:
    /// The looks the home screen's ball shows.
    std::vector<std::string> looks() {
        std::vector<std::string> out;
        for (const char* name : {"Classic", "Tennis", "Beach", "Bowling", "Golden", "Disco"}) {
            // Every look found is collected instead of stopping at the first, so an old look left
            // on beside the new one makes the list too long and fails the comparison.
            if (engine::GameObject* o = below(find("BallHome"), name)) {
                out.push_back(name);
                EXPECT_TRUE(o->get<engine::SpriteRenderer>()->sprite.image) << name << " is painted";
            }
        }
        return out;
    }
};

TEST_F(HomeBallTest, TheBallWearsTheSkinInUse) {
    struct Case {
        int selected;
        const char* look;
    };
    // 6 and -1 lie outside the six skins and fall back to Classic. The shop treats such a number
    // differently: there no card reads SELECTED.
    for (const Case c : {Case{0, "Classic"}, Case{3, "Bowling"}, Case{5, "Disco"}, Case{6, "Classic"}, Case{-1, "Classic"}}) {
        SCOPED_TRACE(c.selected);
        PlayerData::selectedSkin(c.selected);
        open("HomeScreen", scenes::buildHomeScreen);
        EXPECT_EQ(looks(), std::vector<std::string>{c.look});
    }
    // No frame runs and no scene loads before the check, so the ball has to change within this
    // call.
    PlayerData::selectedSkin(4);
    EXPECT_EQ(looks(), std::vector<std::string>{"Golden"}) << "a change while the screen is open";
}

} // namespace
