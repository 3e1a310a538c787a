// The road of one level through the real program, headless, as QA scripts
// drive it: boot, home, the grid, a level, its result and what comes after.
//
// Tests add one step of their own, {"touch": "MakeRich"|"MakePoor", "times": n},
// which hands the player's wealth meter that many rich or poor touches (as its
// trigger contacts would, and none once the run has ended), so a road wins or
// loses whatever the level's random items are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/script.h"
#include "game/core/game_manager.h"
#include "game/run/player_behavior_controller.h"
#include "game/run/points_text.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

using testing_support::logged;
using testing_support::pref;
using testing_support::Road;
using testing_support::shown;
using testing_support::text;
using testing_support::texts;

// Plays scripted levels with a fixed seed and reads the labelled dumps to check what a win, a
// loss, a doubled reward and a replay store and show. Each test passes a script to play, which
// adds the touch step before the program starts and expects exit code 0. The touches go to the
// live wealth meter, so the usual game code decides when the run ends. Tests that need a win
// insert walkToTheFinish into their script, and the checks then follow preferences, texts and
// visible objects from one dump to the next. Each test has its own data folder, so a profile holds
// only what its script stored or earned.
class LevelRoadTest : public testing_support::RoadTest {
protected:
    Road play(const std::string& script) {
        Road r{testing_support::runScript(dir.path(), script, {"--seed", "11"}, [](app::App& game) { addTouchStep(game); })};
        EXPECT_EQ(r.code, 0) << r.errors;
        return r;
    }

    static void addTouchStep(app::App& game) {
        // A step is a pair of functions: the first checks its JSON and returns an error text, or
        // an empty one to accept it, and the second carries it out during the run.
        game.scriptSteps().add(
            "touch", {[](const json& st) {
                          const bool kind = st["touch"] == "MakeRich" || st["touch"] == "MakePoor";
                          return kind && st["times"].is_number_integer() ? "" : "touch takes MakeRich or MakePoor and times";
                      },
                      [](const json& st, app::ScriptContext& ctx) {
                          auto* meter = ctx.engine().findFirstActive<PlayerBehaviorController>();
                          // Code 3 is also what a click on a missing object exits with: the step
                          // was well formed but its target is not there.
                          if (!meter) ctx.stop(3, "touch: no player in this scene");
                          // The end of the run is tested before every touch, so times is an upper
                          // limit: a request for 100 poor touches stops at the one that sets
                          // isGameOver.
                          for (int i = 0; i < st["times"].get<int>() && !GameManager::isGameOver; ++i) {
                              if (st["touch"] == "MakeRich") meter->moneyCollect();
                              else meter->moneyLose();
                          }
                      }});
    }

    /// Plays the open level to its finish: a good start keeps the points above zero on the way.
    static std::string walkToTheFinish() {
        // The text has no comma at either end, so the script around it must supply one before and
        // one after. The 45 seconds of holding have to last until the level is finished.
        return R"({"touch": "MakeRich", "times": 8}, {"hold": true, "x": 0.5}, {"wait": 45}, {"hold": false},
                  {"wait": 1})";
    }
};

TEST_F(LevelRoadTest, ANewPlayerGoesFromTheSplashThroughTheGridToLevelOneWinsCollectsAndGoesOn) {
    // The splash is dumped 4.9 and 5.1 seconds in, which pins its change to the home screen to the
    // five-second mark between them.
    const Road r = play(R"([
        {"dump": "splash"},
        {"wait": 4.9}, {"dump": "still splash"},
        {"wait": 0.2}, {"dump": "home"},
        {"click": "PlayButton"}, {"wait": 0.5}, {"dump": "grid"},
        {"click": "Level1"}, {"wait": 0.5}, {"dump": "level"},
        )" + walkToTheFinish() + R"(, {"dump": "won"},
        {"click": "OnCollectButtonClick"}, {"dump": "collected"},
        {"click": "NextButton"}, {"wait": 0.5}, {"dump": "next"}
    ])");
    EXPECT_EQ(r.at("splash")["scene"], "Splash");
    EXPECT_EQ(r.at("still splash")["scene"], "Splash");
    EXPECT_EQ(r.at("home")["scene"], "HomeScreen");
    EXPECT_TRUE(logged(r.at("home"), "HomeScreen_reach"));

    const json& grid = r.at("grid");
    EXPECT_EQ(grid["scene"], "LevelSelection");
    EXPECT_EQ(texts(grid, "levelText"), std::vector<std::string>{"1"}) << "only level 1 is open to a new player";
    EXPECT_TRUE(logged(grid, "LevelSelection_reach"));

    const json& level = r.at("level");
    EXPECT_EQ(level["scene"], "Game");
    // Stored levels count from zero while the screen counts from one: SelectedLevel 0 is shown as
    // "1".
    EXPECT_EQ(pref(level, "SelectedLevel"), 0);
    EXPECT_EQ(text(level, "LevelText"), "1");
    EXPECT_EQ(text(level, "coinTxt"), "00");

    const json& won = r.at("won");
    // The amounts below mean something only after a win, so any other ending stops the test here
    // and prints the whole dump.
    ASSERT_EQ(text(won, "TitleTxt"), "Comlete") << won.dump();
    const int score = won["run"]["CurrentMoney"];
    // The reward is the score plus a fifth of it, with the fraction cut off: a score of 57 gives
    // 57 + 11 = 68. The cast has to stay as it is for the expected text to match.
    const int reward = score + static_cast<int>(static_cast<float>(score) * 0.2f);
    EXPECT_EQ(text(won, "LevelPanelscoreText"), "Score : " + formatGrouped(score));
    EXPECT_EQ(text(won, "rewardTxt"), "Reward :" + formatGrouped(reward));
    // Winning level index 0 stores 1, the index of the level that is now open.
    EXPECT_EQ(pref(won, "Level"), 1);
    // pref gives -999 for a key never written, so the lower bound also proves that a star count
    // was stored.
    EXPECT_GE(pref(won, "levelStars0"), 0);
    EXPECT_LE(pref(won, "levelStars0"), 2);
    EXPECT_TRUE(logged(won, "GamePlay_Complete"));
    EXPECT_TRUE(shown(won, "X2Panel"));

    const json& collected = r.at("collected");
    // The new profile had no coins, so the balance after collecting is exactly the reward.
    EXPECT_EQ(pref(collected, "coins"), reward);
    EXPECT_EQ(text(collected, "coinTxt"), formatGrouped(reward));
    EXPECT_FALSE(shown(collected, "X2Panel"));

    const json& next = r.at("next");
    EXPECT_EQ(next["scene"], "Game");
    EXPECT_EQ(pref(next, "SelectedLevel"), 1);
    EXPECT_EQ(text(next, "LevelText"), "2");
    EXPECT_FALSE(shown(next, "CompletePanel"));
}

TEST_F(LevelRoadTest, ALostRunShowsTryAgianFiveSecondsAfterTheLosingTouch) {
    const Road r = play(R"([
        {"prefs": {"SelectedLevel": 0, "coins": 70}},
        {"scene": "Game"}, {"wait": 0.5},
        {"hold": true, "x": 0.5}, {"wait": 1},
        {"touch": "MakePoor", "times": 100},
        {"wait": 4.9}, {"dump": "waiting"},
        {"wait": 0.2}, {"dump": "lost"}
    ])");
    // The dumps fall 4.9 and 5.1 seconds after the touches: the run is already over in the first,
    // yet the panel appears only in the second.
    const json& waiting = r.at("waiting");
    EXPECT_TRUE(waiting["run"]["isGameOver"]);
    EXPECT_LT(waiting["run"]["CurrentMoney"].get<int>(), 0);
    EXPECT_FALSE(shown(waiting, "CompletePanel"));

    const json& lost = r.at("lost");
    EXPECT_EQ(text(lost, "TitleTxt"), "TryAgian");
    for (const char* hidden : {"X2Panel", "NextButton", "OnCollectButtonClick"}) EXPECT_FALSE(shown(lost, hidden)) << hidden;
    EXPECT_TRUE(shown(lost, "ReplayButton"));
    EXPECT_EQ(pref(lost, "coins"), 70) << "a lost run pays nothing";
    // The script never set Level, so -999 shows that losing did not write the key at all.
    EXPECT_EQ(pref(lost, "Level"), -999) << "and unlocks nothing";
}

TEST_F(LevelRoadTest, AFinishedTestVideoDoublesTheReward) {
    // RoadTest sets rewarded videos to 4 seconds, so the 4.5-second wait outlasts the video and
    // the next second leaves time for the payment.
    const Road r = play(R"([
        {"ads": {"fill": true}},
        {"prefs": {"SelectedLevel": 0, "coins": 10}},
        {"scene": "Game"}, {"wait": 1.5},
        )" + walkToTheFinish() + R"(, {"dump": "won"},
        {"click": "ButtonClick2X"}, {"dump": "watching"},
        {"wait": 4.5}, {"wait": 1}, {"dump": "paid"}
    ])");
    const json& won = r.at("won");
    ASSERT_EQ(text(won, "TitleTxt"), "Comlete") << won.dump();
    EXPECT_TRUE(shown(won, "RvButtons")) << "a rewarded video is ready";
    EXPECT_FALSE(shown(won, "collectButton"));
    const int score = won["run"]["CurrentMoney"];
    const int reward = score + static_cast<int>(static_cast<float>(score) * 0.2f);

    EXPECT_EQ(r.at("watching")["ads"]["shown"].back(), "rewardedVideo");
    EXPECT_TRUE(logged(r.at("watching"), "ButtonClick2X"));
    const json& paid = r.at("paid");
    // The 10 coins from the script stay and the reward is paid twice: a score of 100 gives a
    // reward of 120 and a balance of 250.
    EXPECT_EQ(pref(paid, "coins"), 10 + 2 * reward);
    EXPECT_FALSE(shown(paid, "X2Panel"));
    EXPECT_FALSE(paid["ads"]["canGiveReward"]);
}

TEST_F(LevelRoadTest, ReplayingAClearedLevelKeepsTheUnlockedLevel) {
    const Road r = play(R"([
        {"prefs": {"Level": 3, "SelectedLevel": 1, "levelStars1": 2}},
        {"scene": "Game"}, {"wait": 0.5},
        )" + walkToTheFinish() + R"(, {"dump": "won"},
        {"click": "ReplayButton"}, {"wait": 0.5}, {"dump": "again"}
    ])");
    const json& won = r.at("won");
    ASSERT_EQ(text(won, "TitleTxt"), "Comlete");
    // Winning index 1 on a new profile would open index 2; here 3 is already stored, and writing 2
    // over it would lock a level again.
    EXPECT_EQ(pref(won, "Level"), 3);
    const json& again = r.at("again");
    EXPECT_EQ(again["scene"], "Game");
    EXPECT_EQ(pref(again, "SelectedLevel"), 1);
    EXPECT_EQ(text(again, "LevelText"), "2");
    EXPECT_FALSE(shown(again, "CompletePanel"));
}

TEST_F(LevelRoadTest, TheGridShowsAFreshProfileAndGrowsPastStoredLevelSixteen) {
    // All three profiles are shown in one run: each preference is set before the grid is loaded
    // again, since the dump has to come from a grid built with the new value.
    const Road r = play(R"([
        {"scene": "LevelSelection"}, {"wait": 0.3}, {"dump": "fresh"},
        {"prefs": {"Level": 16}}, {"scene": "LevelSelection"}, {"wait": 0.3}, {"dump": "16"},
        {"prefs": {"Level": 17}}, {"scene": "LevelSelection"}, {"wait": 0.3}, {"dump": "17"}
    ])");
    struct Case {
        const char* label;
        int open, items, locked;
    };
    // A stored Level of n opens n + 1 levels, and open plus locked makes up the items: 1 + 16 =
    // 17, 17 + 0 = 17, 18 + 1 = 19.
    for (const Case c : {Case{"fresh", 1, 17, 16}, Case{"16", 17, 17, 0}, Case{"17", 18, 19, 1}}) {
        SCOPED_TRACE(c.label);
        const json& d = r.at(c.label);
        std::vector<std::string> numbers;
        for (int n = 1; n <= c.open; ++n) numbers.push_back(std::to_string(n));
        EXPECT_EQ(texts(d, "levelText"), numbers);
        EXPECT_EQ(texts(d, "levelActiveBg").size(), 1u);
        // Of the open levels one is the active one and the others count as cleared, so 17 open
        // levels show 16 cleared backgrounds.
        EXPECT_EQ(texts(d, "levelClearBg").size(), static_cast<std::size_t>(c.open - 1));
        EXPECT_EQ(texts(d, "levelLockOverlay").size(), static_cast<std::size_t>(c.locked));
        // Counting on to 20, past the largest grid expected here, also proves that no extra items
        // appear.
        for (int n = 1; n <= 20; ++n) EXPECT_EQ(shown(d, "Level" + std::to_string(n)), n <= c.items) << n;
    }
}

} // namespace
