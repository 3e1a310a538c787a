// Leaving the game (focus lost, minimised) pauses it as an ad does, sound included,
// and coming back lets it go on; the "focus" step stands for the window's events.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "platform/audio_service.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using testing_support::runScript;
using testing_support::TempDir;

TEST(FocusTest, LeavingTheWindowFreezesTheLevelAndItsSoundUntilThePlayerIsBack) {
    TempDir dir;
    std::vector<bool> pausedAtProbe;
    const auto r = runScript(dir.path(), R"([
        {"prefs": {"Level": 1, "isPP": 1}}, {"scene": "Game"},
        {"hold": true, "x": 0.5}, {"wait": 1}, {"dump": "before"}, {"probe": 0},
        {"focus": false}, {"wait": 2}, {"dump": "away"}, {"probe": 0},
        {"focus": true}, {"wait": 1}, {"dump": "back"}, {"probe": 0}
    ])",
                             {}, [&](app::App& game) {
                                 game.scriptSteps().add(
                                     "probe", {[](const nlohmann::json&) { return std::string(); },
                                               [&pausedAtProbe](const nlohmann::json&, app::ScriptContext& ctx) {
                                                   auto& audio = ctx.engine().system<engine::AudioSystem>()->service();
                                                   pausedAtProbe.push_back(
                                                       dynamic_cast<platform::SilentAudio&>(audio).paused());
                                               }});
                             });
    ASSERT_EQ(r.code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    const auto z = [](const nlohmann::json& d) { return d["objects"]["playerParent"]["pos"][2].get<double>(); };
    const auto& before = r.dumps[0];
    const auto& away = r.dumps[1];
    const auto& back = r.dumps[2];
    // Away, game time and the walk stand still, though the finger is still held.
    EXPECT_DOUBLE_EQ(away["time"].get<double>(), before["time"].get<double>());
    EXPECT_DOUBLE_EQ(z(away), z(before));
    EXPECT_EQ(away["run"], before["run"]);
    // Back, the level goes on from where it stood.
    EXPECT_GT(back["time"].get<double>(), away["time"].get<double>() + 0.9);
    EXPECT_GT(z(back), z(away));
    EXPECT_EQ(pausedAtProbe, (std::vector<bool>{false, true, false}));
}

TEST(FocusTest, TheFocusStepTakesOnlyTrueOrFalse) {
    TempDir dir;
    const auto r = runScript(dir.path(), R"([{"focus": "no"}])");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.errors.find("\"focus\" takes true or false"), std::string::npos) << r.errors;
}

} // namespace
