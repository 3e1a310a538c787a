// Roads through the program's economy, headless, as QA scripts drive them:
// buying and choosing a ball in the skin shop (and a video when the coins run
// short), a whole cycle of paid videos on the video-coins screen, and clicks
// that name an object by its path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "script_run.h"

namespace {

using nlohmann::json;
using testing_support::pref;
using testing_support::Road;
using testing_support::shown;
using testing_support::text;
using testing_support::texts;

class EconomyRoadTest : public testing_support::RoadTest {
protected:
    // Runs a script with a fixed seed, so chance plays out alike on every run. The exit code is
    // checked without aborting: on a mismatch the script's errors are printed and the caller's
    // checks still run. Repeated calls in one test use the same data directory, so preferences
    // stored by one run are there for the next.
    Road play(const std::string& script, int code = 0) {
        Road r{testing_support::runScript(dir.path(), script, {"--seed", "5"})};
        EXPECT_EQ(r.code, code) << r.errors;
        return r;
    }
};

TEST_F(EconomyRoadTest, APlayerBuysAndChoosesABallEarnsCoinsByVideoWhenShortAndSeesItAtHome) {
    // The first wait outlasts the splash, which loads the home screen after 5 s. With ads filled,
    // moving between screens brings up an ad, so each such click is followed by a step closing it
    // before the next dump. The 4.5 s wait lets the rewarded video play out and pay.
    const Road r = play(R"([
        {"wait": 5.2}, {"ads": {"fill": true}}, {"prefs": {"coins": 1600}},
        {"click": "PlaySkinsButtonClick"}, {"ad": "close"}, {"wait": 0.5}, {"dump": "shop"},
        {"click": "Skin2/OnBuyButton"}, {"wait": 0.5}, {"dump": "asked"},
        {"click": "confirmButton"}, {"dump": "bought"},
        {"click": "Skin2/OnBuyButton"}, {"dump": "chosen"},
        {"click": "Skin1/OnBuyButton"}, {"wait": 0.5}, {"dump": "short"},
        {"click": "confirmButton"}, {"dump": "watching"}, {"wait": 4.5}, {"dump": "paid"},
        {"click": "NextButtonClick"}, {"ad": "close"}, {"wait": 1.5}, {"dump": "grid"},
        {"click": "BackBtnClick"}, {"ad": "close"}, {"wait": 0.5}, {"dump": "home"}
    ])");
    const json& shop = r.at("shop");
    EXPECT_EQ(shop["scene"], "SkinSelection");
    // The texts come in shop order, so index 2 is the Skin2 ball, Beach at 1,500. The indexed
    // checks below rely on this order.
    EXPECT_EQ(texts(shop, "buyButtonTxt"),
              (std::vector<std::string>{"SELECTED", "BUY : 500", "BUY : 1,500", "BUY : 3,000", "BUY : 10,000", "BUY : 25,000"}));
    EXPECT_EQ(texts(shop, "nameTxt"), (std::vector<std::string>{"Classic", "Tennis", "Beach", "Bowling", "Golden", "Disco"}));
    EXPECT_EQ(text(shop, "coinTxt"), "1,600");
    EXPECT_FALSE(shown(shop, "OwnedImage"));

    const json& asked = r.at("asked");
    EXPECT_EQ(text(asked, "messageTxt"), "Do you want to buy this Item in 1500 coins");
    EXPECT_EQ(text(asked, "confirmButtonTxt"), "YES");

    const json& bought = r.at("bought");
    // 1600 coins less the price of 1500 leaves 100.
    EXPECT_EQ(pref(bought, "coins"), 100);
    EXPECT_EQ(pref(bought, "Ball2"), 1);
    EXPECT_EQ(text(bought, "coinTxt"), "100");
    // Buying only unlocks the ball; it takes a second click on the same button to turn SELECT into
    // SELECTED.
    EXPECT_EQ(texts(bought, "buyButtonTxt")[2], "SELECT");
    EXPECT_EQ(texts(bought, "OwnedImage").size(), 1u);
    EXPECT_FALSE(shown(bought, "confirmationPanel"));

    const json& chosen = r.at("chosen");
    // Choosing stores the ball's physics along with its index. The tolerance absorbs
    // floating-point rounding.
    EXPECT_EQ(pref(chosen, "_selectedSkin"), 2);
    EXPECT_NEAR(chosen["prefs"]["weight"].get<double>(), 0.4, 1e-6);
    EXPECT_NEAR(chosen["prefs"]["Bounciness"].get<double>(), 0.85, 1e-6);
    EXPECT_EQ(texts(chosen, "buyButtonTxt")[0], "SELECT");
    EXPECT_EQ(texts(chosen, "buyButtonTxt")[2], "SELECTED");

    // Skin1 costs 500 and only 100 coins are left, so the same panel offers a video instead of the
    // purchase.
    const json& isShort = r.at("short");
    EXPECT_EQ(text(isShort, "messageTxt"), "Insufficient funds!\n watch video to get 100 coins");
    EXPECT_EQ(text(isShort, "confirmButtonTxt"), "WATCH AD");
    EXPECT_EQ(r.at("watching")["ads"]["shown"].back(), "rewardedVideo");
    const json& paid = r.at("paid");
    // The 100 coins left over plus 100 for the video.
    EXPECT_EQ(pref(paid, "coins"), 200);
    EXPECT_EQ(text(paid, "coinTxt"), "200");
    EXPECT_EQ(pref(paid, "Ball1"), -999) << "the video buys nothing";
    EXPECT_FALSE(paid["ads"]["canGiveReward"]);

    EXPECT_EQ(r.at("grid")["scene"], "LevelSelection");
    const json& home = r.at("home");
    EXPECT_EQ(home["scene"], "HomeScreen");
    EXPECT_TRUE(shown(home, "Beach")) << "the home ball wears the chosen skin";
    EXPECT_FALSE(shown(home, "Classic"));
}

TEST_F(EconomyRoadTest, AWholeCycleOfVideosPaysSevenHundredFiftyAndFillsTheBar) {
    // The script array stays open here; the loop appends steps that each begin with a comma, and
    // the closing bracket comes with the last piece. The screen is first opened with no video to
    // be had, then ads are filled and given 1.1 s to show up.
    std::string script = R"([
        {"wait": 5.2}, {"ads": {"fill": false}},
        {"click": "OpenRewardedVideo"}, {"wait": 1.2}, {"dump": "no video"},
        {"ads": {"fill": true}}, {"wait": 1.1}, {"dump": "open"})";
    for (int n = 1; n <= 5; ++n)
        script += R"(, {"click": "OnWatchVideoButtonClick"}, {"wait": 4.5}, {"wait": 2.5}, {"dump": "video )" +
                  std::to_string(n) + "\"}";
    script += R"(, {"click": "OnBackButtonClick"}, {"ad": "close"}, {"wait": 0.5}, {"dump": "home"}])";
    const Road r = play(script);

    const json& none = r.at("no video");
    EXPECT_EQ(none["scene"], "RewardedVideo");
    EXPECT_TRUE(shown(none, "adNotLoaded"));
    EXPECT_FALSE(shown(none, "OnWatchVideoButtonClick"));
    EXPECT_EQ(none["objects"]["Fill"]["fill"], 0.0);
    EXPECT_EQ(text(none, "coinsText"), "00");
    EXPECT_TRUE(testing_support::logged(none, "Rewarded_Video_scene"));
    const json& open = r.at("open");
    EXPECT_FALSE(shown(open, "adNotLoaded"));
    EXPECT_TRUE(shown(open, "OnWatchVideoButtonClick"));

    // Running totals, not single payouts: the videos pay 50, 100, 150, 200 and 250, so the third
    // dump reads 50 + 100 + 150 = 300.
    const int coins[] = {50, 150, 300, 500, 750};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const json& d = r.at("video " + std::to_string(n));
        EXPECT_EQ(pref(d, "coins"), coins[n - 1]);
        // Each video adds a fifth of the bar: 0.6 after the third, full after the fifth.
        EXPECT_NEAR(d["objects"]["Fill"]["fill"].get<double>(), 0.2 * n, 1e-4);
    }
    EXPECT_EQ(text(r.at("video 5"), "coinsText"), "750");
    EXPECT_EQ(r.at("home")["scene"], "HomeScreen");
    EXPECT_EQ(text(r.at("home"), "coinTxt"), "750");
}

TEST_F(EconomyRoadTest, AClickPathNamesAnObjectUnderItsParentsAtAnyDepth) {
    // 600 coins cover the price of 500, so the panel asks about buying rather than reporting a
    // shortage. This path starts at the canvas, while the other tests start at the ball.
    const Road r = play(R"([
        {"prefs": {"coins": 600}}, {"scene": "SkinSelection"}, {"wait": 0.3},
        {"click": "SkinSelectionCanvas/Skin1/OnBuyButton"}, {"wait": 0.5}, {"dump": "asked"}
    ])");
    EXPECT_EQ(text(r.at("asked"), "messageTxt"), "Do you want to buy this Item in 500 coins");

    // In turn: a ball past the last of the six, which count from Skin0; a missing child; an empty
    // name in the middle, at the end and at the start; and a child placed before its parent.
    for (const char* path : {"Skin6/OnBuyButton", "Skin1/NoSuchChild", "Skin1//OnBuyButton", "Skin1/", "/Skin1",
                             "OnBuyButton/Skin1"}) {
        SCOPED_TRACE(path);
        // A click that finds nothing ends the run with code 3, so the dump after it must not
        // happen.
        const Road miss = play(R"([{"scene": "SkinSelection"}, {"click": ")" + std::string(path) +
                                   R"("}, {"dump": "never"}])",
                               3);
        EXPECT_NE(miss.errors.find(path), std::string::npos) << miss.errors;
        EXPECT_TRUE(miss.dumps.empty());
    }
}

TEST_F(EconomyRoadTest, EscapeClosesTheConfirmationPanelAndEnterConfirms) {
    // The frame after each key lets the game act on it before the dump. Clicking buy again after
    // escape shows that the panel can be reopened and the ball is still for sale.
    const Road r = play(R"([
        {"prefs": {"coins": 600}}, {"scene": "SkinSelection"}, {"wait": 0.3},
        {"click": "Skin1/OnBuyButton"}, {"wait": 0.5}, {"key": "escape"}, {"frames": 1}, {"dump": "closed"},
        {"click": "Skin1/OnBuyButton"}, {"wait": 0.5}, {"key": "return"}, {"frames": 1}, {"dump": "bought"}
    ])");
    EXPECT_FALSE(shown(r.at("closed"), "confirmationPanel"));
    // Escape costs nothing; enter then buys for 500, leaving 100.
    EXPECT_EQ(pref(r.at("closed"), "coins"), 600);
    const json& bought = r.at("bought");
    EXPECT_FALSE(shown(bought, "confirmationPanel"));
    EXPECT_EQ(pref(bought, "Ball1"), 1);
    EXPECT_EQ(pref(bought, "coins"), 100);
}

} // namespace
