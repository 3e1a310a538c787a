// Scripted play through the real program (in process, headless).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/script.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

using RunResult = testing_support::ScriptRun;

// Checks the script runner itself: what steps do to the running game, how bad scripts are refused,
// and how clock changes and command-line options are read. Tests built on this fixture send a
// script through play, which runs the whole program with a fixed seed, and then examine the exit
// code, the dumps and the error log. Plays within one test share a folder, so each overwrites the
// script file of the one before. The last two tests call the parsers directly and start no
// program.
class ScriptTest : public ::testing::Test {
protected:
    RunResult play(const std::string& scriptText, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--seed", "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::runScript(dir.path(), scriptText, args);
    }
    testing_support::TempDir dir;
};

TEST_F(ScriptTest, HoldingThePointerWalksTheSandboxWalkerAndDumpShowsIt) {
    const RunResult r = play(R"([
        {"scene": "Sandbox"},
        {"dump": "before"},
        {"hold": true, "x": 0.25},
        {"wait": 1.0},
        {"hold": false},
        {"wait": 0.5},
        {"dump": "after"}
    ])");
    ASSERT_EQ(r.code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json& after = r.dumps[1];
    EXPECT_EQ(after["label"], "after");
    EXPECT_EQ(after["scene"], "Sandbox");
    // Only the two waits, 1.0 and 0.5 seconds, take game time here; the hold and dump steps add
    // none.
    EXPECT_NEAR(after["time"].get<double>() - r.dumps[0]["time"].get<double>(), 1.5, 1e-6);
    // The half second after letting go must add nothing: walking on through it would give 3.0.
    EXPECT_NEAR(after["objects"]["Walker"]["pos"][2].get<double>(), 2.0, 1e-3) << "2 units/s for the held second";
    EXPECT_NEAR(after["objects"]["Marker"]["pos"][1].get<double>(), 1.0, 1e-6);
    ASSERT_TRUE(after["objects"]["Crate"].is_array()) << "shared names list every object";
    EXPECT_EQ(after["objects"]["Crate"].size(), 2u);
    // These names are the dump's format, which scripts and tests read by key; only their presence
    // is checked, not their values.
    for (const char* field : {"currentReward", "isControllerOn", "CurrentMoney", "JsonData", "isGameOver",
                              "probablity", "amountPerItem", "welthStatus", "WinningThreshHold"}) {
        EXPECT_TRUE(after["run"].contains(field)) << field;
    }
    EXPECT_TRUE(after["prefs"].is_object());
}

TEST_F(ScriptTest, HoldingThePointerWalksThePlayerInSpeedingUpStepsWithinTheBand) {
    const RunResult r = play(R"([
        {"scene": "TweenTest"},
        {"hold": true, "x": 0.95},
        {"wait": 2}, {"dump": "2s"},
        {"wait": 3}, {"dump": "5s"},
        {"move": 0.05},
        {"wait": 2}, {"dump": "left"},
        {"hold": false},
        {"wait": 1}, {"dump": "released"},
        {"wait": 1}, {"dump": "standing"}
    ])");
    ASSERT_EQ(r.code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 5u);
    auto player = [&](int i) { return r.dumps[i]["objects"]["playerParent"]["pos"]; };
    auto camera = [&](int i) { return r.dumps[i]["objects"]["camGame"]["pos"]; };
    const double z2 = player(0)[2], z5 = player(1)[2];
    EXPECT_GT(z2, 0.5);
    // At a steady speed three seconds cover exactly 1.5 times what two do, for example 3 after 2,
    // so anything above that ratio means the walk got faster.
    EXPECT_GT(z5 - z2, 1.5 * z2) << "the later three seconds cover more than the first two: steps speed up";
    EXPECT_NEAR(player(1)[0].get<double>(), 1.35, 1e-3) << "finger at the right edge: the band's edge";
    // Moving the finger to 0.05 mirrors 0.95, so the player ends at the opposite edge of the band.
    EXPECT_NEAR(player(2)[0].get<double>(), -1.35, 1e-3);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The camera's distance is checked in all five dumps, so it has to hold while walking,
        // while steering and after the release.
        EXPECT_NEAR(camera(i)[2].get<double>(), player(i)[2].get<double>() - 6.0, 1e-3) << "camera stays behind";
        EXPECT_NEAR(camera(i)[0].get<double>(), camera(0)[0].get<double>(), 1e-6) << "and never moves sideways";
        EXPECT_NEAR(camera(i)[1].get<double>(), camera(0)[1].get<double>(), 1e-6);
    }
    // The first of these dumps is taken a second after the release, which leaves time for a step
    // under way to end; from then on the position must not change.
    EXPECT_NEAR(player(4)[2].get<double>(), player(3)[2].get<double>(), 1e-6) << "no walking without the finger";
}

TEST_F(ScriptTest, BadScriptsStopBeforeTheRunWithCodeTwoNamingTheStep) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    // Steps are numbered from zero, so the unknown step in second place is reported as "step 1".
    // The cases cover the file as a whole, unknown steps, values out of range, missing fields and
    // fields that exclude each other.
    const Case cases[] = {
        {"not json", "not JSON"},
        {R"({"wait": 1})", "array"},
        {R"([{"wait": 1}, {"jump": 2}])", "step 1"},
        {R"([{"wait": -1}])", "step 0"},
        {R"([{"hold": true}])", "\"x\""},
        {R"([{"frames": 1.5}])", "step 0"},
        {R"([{"clock": "+12y"}])", "step 0"},
        {R"([{"clock": "2027-13-07T10:00:00"}])", "step 0"},
        {R"([{"wait": 1, "frames": 2}])", "not both"},
        {R"([42])", "step 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = play(c.script);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.errors.find(c.mentions), std::string::npos) << r.errors;
        // No dump may appear, since a script is checked as a whole before its first step is
        // played.
        EXPECT_TRUE(r.dumps.empty());
    }
    // runScript always writes the script file, so a missing one can be tested only by building the
    // options and the program by hand.
    std::vector<std::string> none{"--headless", "--script", dir.path() + "/missing.json"};
    app::App game(app::parseOptions(none).options);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game.run(), 2);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(ScriptTest, ClickOnAMissingObjectExitsWithCodeThree) {
    // Whether an object exists is known only during play, so this ends with 3 and not with the 2
    // of a malformed script. The dump after the click proves that no later step is played.
    const RunResult r = play(R"([{"scene": "Sandbox"}, {"click": "NoSuchButton"}, {"dump": "never"}])");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.errors.find("NoSuchButton"), std::string::npos);
    EXPECT_TRUE(r.dumps.empty());
}

TEST(ClockChangeTest, ParsesShiftsAndLocalTimes) {
    struct Case {
        const char* text;
        bool ok;
        bool absolute;
        long long seconds;
    };
    // A shift is a whole number with a unit and an optional sign: "+12m" is 12 * 60 = 720 seconds,
    // and "90s" without a sign goes forward. A missing unit, a missing number or a fraction is
    // refused, and so is hour 25 in a full time.
    const Case cases[] = {
        {"+12m", true, false, 720}, {"-3h", true, false, -10800}, {"90s", true, false, 90},
        {"+2d", true, false, 172800}, {"2027-03-07T10:00:00", true, true, 0}, {"+m", false, false, 0},
        {"12", false, false, 0},     {"+1.5h", false, false, 0},  {"2027-03-07T25:00:00", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app::ClockChange out;
        EXPECT_EQ(app::parseClockChange(c.text, out), c.ok);
        // After a refusal the result is not looked at, so the last two columns of those rows carry
        // no expectation.
        if (!c.ok) continue;
        EXPECT_EQ(out.absolute, c.absolute);
        // A full time sets the clock instead of shifting it, so the seconds column counts only for
        // shifts.
        if (!c.absolute) {
            EXPECT_EQ(out.seconds, c.seconds);
        }
    }
}

TEST(OptionsTest, ReadsTheCommandLineAndRejectsNonsense) {
    auto ok = app::parseOptions({"--headless", "--seed", "42", "--window", "720x1280", "--verbose"});
    EXPECT_EQ(ok.error, "");
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.seed, 42u);
    EXPECT_EQ(ok.options.windowWidth, 720);
    EXPECT_EQ(ok.options.windowHeight, 1280);
    // One case for each kind of mistake: a value that is no number, a size that cannot be read, a
    // window too small, a missing value and an unknown option. Only the presence of an error is
    // required, so its wording may change.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--seed", "x"}, {"--window", "big"}, {"--window", "10x10"}, {"--script"}, {"--frobnicate"}}) {
        EXPECT_NE(app::parseOptions(bad).error, "") << bad[0];
    }
}

} // namespace
