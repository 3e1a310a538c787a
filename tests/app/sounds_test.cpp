// Every action of a level sounds: the pickups, the finish, the buttons and the
// coins paid, each heard through the game's sound service.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "game/core/game_manager.h"
#include "game/run/player_behavior_controller.h"
#include "platform/audio_service.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Listens to the game through SilentAudio, whose voices() tell which clips were started. The first
// test plays a level by script with two steps of its own: "boost" feeds the player's meter, and
// "probe" copies the clip names into heard, once after the walk and once after the collect button.
// The second test needs no script and drives an AudioSystem directly, reading the volumes and
// voices back from the service.
TEST(SoundsTest, ALevelsPickupsFinishButtonsAndPaymentAreHeard) {
    testing_support::TempDir dir;
    std::vector<std::vector<std::string>> heard; // the clips started up to each probe
    const auto r = testing_support::runScript(
        dir.path(), R"([
            {"prefs": {"Level": 0, "isPP": 1}}, {"scene": "Game"}, {"boost": 8},
            {"hold": true, "x": 0.5}, {"wait": 45}, {"hold": false}, {"wait": 1}, {"probe": 0},
            {"click": "OnCollectButtonClick"}, {"frames": 2}, {"probe": 0}
        ])",
        {}, [&](app::App& game) {
            // Hands the meter rich touches so the run cannot be lost, whatever the random items are.
            game.scriptSteps().add("boost", {[](const json&) { return std::string(); },
                                             [](const json& st, app::ScriptContext& ctx) {
                                                 // The lookup can come back null when no player is
                                                 // active; the loop condition then ends it at once
                                                 // and the step does nothing. With {"boost": 8} the
                                                 // meter gets eight touches.
                                                 auto* meter = ctx.engine().findFirstActive<PlayerBehaviorController>();
                                                 for (int i = 0; meter && i < st["boost"].get<int>(); ++i)
                                                     meter->moneyCollect();
                                             }});
            game.scriptSteps().add("probe", {[](const json&) { return std::string(); },
                                             [&heard](const json&, app::ScriptContext& ctx) {
                                                 // A cast to a reference throws std::bad_cast if the
                                                 // service is of another type, so a wrong setup
                                                 // cannot pass as silence.
                                                 auto& audio = dynamic_cast<platform::SilentAudio&>(
                                                     ctx.engine().system<engine::AudioSystem>()->service());
                                                 std::vector<std::string> clips;
                                                 for (const auto& v : audio.voices()) clips.push_back(v.clip);
                                                 heard.push_back(clips);
                                             }});
        });
    ASSERT_EQ(r.code, 0) << r.errors;
    ASSERT_EQ(heard.size(), 2u);
    const auto has = [](const std::vector<std::string>& clips, const char* clip) {
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    };
    const auto& run = heard[0];
    EXPECT_TRUE(has(run, "pickup") || has(run, "junk") || has(run, "thief")) << "walking the middle lane touches something";
    EXPECT_TRUE(has(run, "win"));
    // "coin" must be missing here, so that finding it in the second probe ties it to the collect
    // click.
    EXPECT_FALSE(has(run, "coin"));
    const auto& paid = heard[1];
    EXPECT_TRUE(has(paid, "click"));
    EXPECT_TRUE(has(paid, "coin"));
}

TEST(SoundsTest, TheSoundSwitchSilencesEffectsAndTheMusicSwitchTheMusic) {
    engine::Engine e;
    // The unique_ptr below takes ownership; this raw pointer only reads the service and must not
    // be deleted or used after the engine is gone.
    auto* silent = new platform::SilentAudio();
    auto& audio = e.addSystem<engine::AudioSystem>(std::unique_ptr<platform::AudioService>(silent));
    audio.playEffect("click");
    audio.setSoundOn(false);
    audio.playEffect("coin");
    // Just "click" counts: "coin" was asked for after the switch went off and started no voice.
    EXPECT_EQ(silent->voices().size(), 1u);
    EXPECT_EQ(silent->effectsVolume(), 0.0f);
    audio.setDucked(true);
    EXPECT_FLOAT_EQ(silent->musicDuck(), 0.2f);
    audio.setMusicOn(false);
    // Music off wins over ducking, taking the factor from 0.2 to 0. With music on and ducking
    // ended it returns to 1.
    EXPECT_FLOAT_EQ(silent->musicDuck(), 0.0f);
    audio.setMusicOn(true);
    audio.setDucked(false);
    EXPECT_FLOAT_EQ(silent->musicDuck(), 1.0f);
}

} // namespace
