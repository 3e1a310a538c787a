// The roads to the timed rewards through the real program, headless, as QA
// scripts drive them: from the home screen to the wheel, five spins down to
// the countdown and back; and to the daily gift, a claim, its countdown and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/render/audio_source.h"
#include "game/run/points_text.h"
#include "platform/audio_service.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

using Road = testing_support::ScriptRun;
using namespace testing_support::dumps;

/// The screens' own reminders (ids from 5; every start sets the coin ones, 0..4).
std::vector<json> screenReminders(const json& dump) {
    std::vector<json> out;
    for (const json& r : dump["reminders"]["scheduled"]) {
        if (r["id"].get<int>() >= 5) out.push_back(r);
    }
    return out;
}
std::vector<int> ids(const std::vector<json>& reminders) {
    std::vector<int> out;
    for (const json& r : reminders)
        out.push_back(r["id"]);
    return out;
}

class TimedRewardsRoadTest : public ::testing::Test {
  protected:
    TimedRewardsRoadTest() {
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_HOUSE_ADS_URL", "FS_CONNECTIVITY_URL"})
            setenv(key, "http://127.0.0.1:1/none", 1);
    }
    ~TimedRewardsRoadTest() override {
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_HOUSE_ADS_URL", "FS_CONNECTIVITY_URL"})
            unsetenv(key);
    }

    Road play(const std::string& script, const char* seed = "11") {
        testing_support::TempDir dir;
        Road r{testing_support::runScript(dir.path(), script, {"--seed", seed}, [this](app::App& game) {
            // {"heard": 0}: notes the clips started so far.
            game.scriptSteps().add("heard", {[](const json&) { return std::string(); },
                                             [this](const json&, app::ScriptContext& ctx) {
                                                 auto& audio = dynamic_cast<platform::SilentAudio&>(
                                                     ctx.engine().system<engine::AudioSystem>()->service());
                                                 heard.clear();
                                                 for (const auto& v : audio.voices()) heard.push_back(v.clip);
                                             }});
        })};
        EXPECT_EQ(r.code, 0) << r.errors;
        return r;
    }
    bool wasHeard(const char* clip) const { return std::find(heard.begin(), heard.end(), clip) != heard.end(); }

    std::vector<std::string> heard;

    static std::string spinAndWait() { return R"({"click": "OnSpinButtonCLick"}, {"wait": 4.1})"; }
};

TEST_F(TimedRewardsRoadTest, FromHomeTheWheelSpinsFiveTimesPaysEachStopRunsOutCountsDownAndGoesBack) {
    const std::string script = R"([
        {"clock": "2027-03-07T10:00:00"}, {"wait": 5.2},
        {"click": "PlaySpinButtonClick"}, {"wait": 1.1}, {"dump": "spin"},
        )" + spinAndWait() + R"(, {"dump": "one"}, {"heard": 0}, )" +
                               spinAndWait() + "," + spinAndWait() + "," + spinAndWait() +
                               R"(,
        {"click": "OnSpinButtonCLick"}, {"wait": 0.2}, {"dump": "last"},
        {"clock": "+1s"}, {"wait": 4.1}, {"dump": "out"},
        {"click": "OnSpinButtonCLick"}, {"dump": "panel"}, {"click": "ClosePanel"},
        {"click": "OnBackButtonClick"}, {"wait": 0.5}, {"dump": "home"}
    ])";
    const Road r = play(script);
    const json& spin = r.at("spin");
    EXPECT_EQ(spin["scene"], "Spin");
    EXPECT_EQ(text(spin, "spinButtonTxt"), "5");
    EXPECT_EQ(text(spin, "spinsTxt"), "5");
    EXPECT_EQ(spin["objects"]["prizeTxt"].size(), 8u);
    EXPECT_TRUE(logged(spin, "Enter_Spin_Scene"));
    EXPECT_FALSE(spin["objects"]["spinWheel"].contains("rot")) << "the wheel starts at rest, unturned";

    const json& one = r.at("one");
    EXPECT_EQ(pref(one, "spins"), 4);
    EXPECT_GT(pref(one, "coins"), 0);
    EXPECT_EQ(text(one, "coinTxt"), formatGrouped(pref(one, "coins")));
    // The wheel rests with a sector under the pointer, and that sector's prize is what was paid.
    const int angle =
        one["objects"]["spinWheel"].contains("rot") ? one["objects"]["spinWheel"]["rot"][2].get<double>() : 0;
    ASSERT_EQ(angle % 45, 0);
    EXPECT_EQ(std::to_string(pref(one, "coins")), one["objects"]["prizeTxt"][angle / 45]["text"]);

    EXPECT_TRUE(wasHeard("tick")) << "the pointer clicks over the spokes";
    EXPECT_TRUE(wasHeard("coin")) << "the prize rings in";

    const json& last = r.at("last");
    EXPECT_EQ(pref(last, "spins"), 0);
    const auto spinReminders = screenReminders(last);
    ASSERT_EQ(ids(spinReminders), (std::vector<int>{9, 10, 11, 12}));
    // The wall clock runs on in real time from the moment the script set: to the minute.
    EXPECT_EQ(spinReminders[0]["fire"].get<std::string>().substr(0, 16), "2027-03-07T10:30");
    EXPECT_EQ(last["reviews"], 1);

    const json& out = r.at("out");
    // Five minutes from the last spin, less the second the clock was moved on; the wall clock also runs on
    // in real time while the script plays, by some seconds on a loaded machine.
    EXPECT_TRUE(text(out, "spinButtonTxt").starts_with("00:04:5")) << text(out, "spinButtonTxt");
    EXPECT_EQ(text(out, "spinsTxt"), "0");
    EXPECT_EQ(text(r.at("panel"), "InsuficientTxt"), "Insufficient spins");

    const json& home = r.at("home");
    EXPECT_EQ(home["scene"], "HomeScreen");
    EXPECT_EQ(text(home, "coinTxt"), formatGrouped(pref(out, "coins")));

    EXPECT_EQ(text(out, "coinTxt"), formatGrouped(pref(out, "coins")));

    // The same seed replays the same draws.
    const Road again = play(script);
    EXPECT_EQ(pref(again.at("out"), "coins"), pref(out, "coins"));
    EXPECT_EQ(again.at("out")["objects"]["spinWheel"], out["objects"]["spinWheel"]);
}

TEST_F(TimedRewardsRoadTest, FromHomeTheDailyGiftIsClaimedCountsDownShowsThePanelAndGoesBack) {
    const Road r = play(R"([
        {"clock": "2027-03-07T10:00:00"}, {"wait": 5.2},
        {"click": "OpenDailyReward"}, {"wait": 1.1}, {"dump": "daily"},
        {"click": "onClamButtonClick"}, {"wait": 0.2}, {"dump": "claimed"},
        {"clock": "+10m"}, {"wait": 1.1}, {"dump": "later"},
        {"click": "onClamButtonClick"}, {"dump": "panel"}, {"click": "ClosePanel"}, {"dump": "closed"},
        {"click": "OnBackButtonClick"}, {"wait": 0.5}, {"dump": "home"}
    ])");
    const json& daily = r.at("daily");
    EXPECT_EQ(daily["scene"], "DailyReward");
    EXPECT_EQ(text(daily, "claimTxt"), "CLAIM");
    EXPECT_EQ(text(daily, "rvtxt"), "50");
    EXPECT_TRUE(shown(daily, "rewardImage"));
    EXPECT_TRUE(logged(daily, "Enter_Daily_Scene"));

    const json& claimed = r.at("claimed");
    EXPECT_EQ(pref(claimed, "coins"), 50);
    EXPECT_FALSE(shown(claimed, "rewardImage"));
    const auto dailyReminders = screenReminders(claimed);
    ASSERT_EQ(ids(dailyReminders), (std::vector<int>{5, 6, 7, 8}));
    // The wall clock runs on in real time from the moment the script set: to the minute.
    EXPECT_EQ(dailyReminders[3]["fire"].get<std::string>().substr(0, 16), "2027-03-08T02:00");
    EXPECT_EQ(claimed["reviews"], 1);

    // Four hours from the claim, less the ten minutes the clock was moved on; the wall clock also runs on
    // in real time while the script plays, by some seconds on a loaded machine.
    const std::string left = text(r.at("later"), "claimTxt");
    EXPECT_TRUE(left == "03:50:00" || left.starts_with("03:49:5")) << left;
    EXPECT_EQ(text(r.at("panel"), "InsuficientTxt"), "Next Reward Available In " + left);
    EXPECT_FALSE(shown(r.at("closed"), "InsuficientPanel"));
    EXPECT_EQ(pref(r.at("closed"), "coins"), 50);

    const json& home = r.at("home");
    EXPECT_EQ(home["scene"], "HomeScreen");
    EXPECT_EQ(text(home, "coinTxt"), "50");
}

} // namespace
