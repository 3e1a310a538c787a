// Keys and a gamepad play the game as the finger does: lanes, holding, back
// and the main button, through the real program.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/engine.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

/// Adds {"keyheld": ["space", true]}: holds a key down (true) or lets it go (false), as a player's finger on it.
void addKeyHeldStep(app::App& game) {
    game.scriptSteps().add("keyheld", {[](const json&) { return std::string(); },
                                       [](const json& st, app::ScriptContext& ctx) {
                                           const std::string key = st["keyheld"][0];
                                           if (st["keyheld"][1].get<bool>()) ctx.engine().input().keyDown(key);
                                           else ctx.engine().input().keyUp(key);
                                       }});
}

double x(const json& dump) { return dump["objects"]["playerParent"]["pos"][0].get<double>(); }
double z(const json& dump) { return dump["objects"]["playerParent"]["pos"][2].get<double>(); }

TEST(KeyControlsTest, KeysAndAGamepadHoldAndSteerLaneByLane) {
    struct Case {
        const char* what;
        const char *hold, *left, *right;
    };
    const Case cases[] = {{"arrows and space", "space", "left", "right"},
                          {"up and the letters", "up", "a", "d"},
                          {"a gamepad", "pad_a", "pad_left", "pad_right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const json script = json::array({
            // The first level, nearly all riches, on a fixed draw: no touch can end the run under the steering.
            {{"prefs", {{"Level", 0}, {"isPP", 1}}}}, {{"scene", "Game"}},
            {{"keyheld", {c.hold, true}}}, {{"wait", 1}}, {{"dump", "middle"}},
            {{"key", c.right}}, {{"wait", 1}}, {{"dump", "right"}},
            {{"key", c.left}}, {{"key", c.left}}, {{"key", c.left}}, {{"wait", 1}}, {{"dump", "left"}},
            {{"keyheld", {c.hold, false}}}, {{"wait", 1}}, {{"dump", "let go"}}, {{"wait", 1}}, {{"dump", "still"}},
        });
        const auto r = testing_support::runScript(dir.path(), script.dump(), {"--seed", "5"}, addKeyHeldStep);
        ASSERT_EQ(r.code, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 5u);
        EXPECT_GT(z(r.dumps[0]), 0.5);
        EXPECT_NEAR(x(r.dumps[0]), 0.0, 0.05);
        EXPECT_NEAR(x(r.dumps[1]), 1.2, 0.05);
        EXPECT_NEAR(x(r.dumps[2]), -1.2, 0.05); // three steps left stop at the last lane
        EXPECT_GT(z(r.dumps[2]), z(r.dumps[1]));
        EXPECT_DOUBLE_EQ(z(r.dumps[4]), z(r.dumps[3])); // let go, the character stands
    }
}

TEST(KeyControlsTest, EscapePausesAndResumesALevelAndEnterPressesTheMainButton) {
    testing_support::TempDir dir;
    const auto r = testing_support::runScript(dir.path(), R"([
        {"prefs": {"Level": 1, "isPP": 1}}, {"scene": "Game"}, {"wait": 0.5},
        {"key": "escape"}, {"frames": 2}, {"dump": "paused"},
        {"key": "escape"}, {"frames": 2}, {"dump": "resumed"},
        {"scene": "HomeScreen"}, {"wait": 0.5}, {"key": "return"}, {"wait": 3}, {"dump": "after enter"}
    ])");
    ASSERT_EQ(r.code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["objects"].contains("PausePanel"));
    EXPECT_FALSE(r.dumps[1]["objects"].contains("PausePanel"));
    EXPECT_EQ(r.dumps[2]["scene"], "LevelSelection"); // Enter on the home screen is Play
}

TEST(KeyControlsTest, EnterPressesOnlyWhatThePlayerCouldPress) {
    struct Case {
        const char* what;
        const char* steps; // after the screen is open
        const char* scene; // where Enter leads
    };
    const Case cases[] = {
        {"the skin shop's Next", R"({"scene": "SkinSelection"})", "LevelSelection"},
        {"Play under the settings panel", R"({"scene": "HomeScreen"}, {"click": "OpenSettings"})", "HomeScreen"},
        {"Play once the panel is closed",
         R"({"scene": "HomeScreen"}, {"click": "OpenSettings"}, {"wait": 0.5}, {"key": "escape"})", "LevelSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const auto r = testing_support::runScript(dir.path(), std::string(R"([{"prefs": {"isPP": 1}}, )") + c.steps +
                                                                  R"(, {"wait": 0.5}, {"key": "return"}, {"wait": 3},
                                                                  {"dump": "after enter"}])");
        ASSERT_EQ(r.code, 0) << r.errors;
        EXPECT_EQ(r.at("after enter")["scene"], c.scene);
    }
}

} // namespace
