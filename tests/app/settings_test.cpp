// The settings panel: its three switches change the profile and the sound at
// once, and what the player chose holds at the next start.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "script_run.h"

namespace {

using namespace testing_support;

/// A script step "audio" recording whether music and sound are on in the engine right then.
struct AudioProbe {
    std::vector<std::pair<bool, bool>> seen;
    void install(app::App& game) {
        game.scriptSteps().add("audio", {[](const nlohmann::json&) { return std::string(); },
                                         [this](const nlohmann::json&, app::ScriptContext& ctx) {
                                             auto* audio = ctx.engine().system<engine::AudioSystem>();
                                             seen.emplace_back(audio->musicOn(), audio->soundOn());
                                         }});
    }
};

class SettingsTest : public RoadTest {};

TEST_F(SettingsTest, TheSwitchesActAtOnceAndHoldAtTheNextStart) {
    AudioProbe first;
    const auto a = runScript(dir.path(), R"([
        {"prefs": {"isPP": 1}}, {"scene": "HomeScreen"}, {"audio": 0},
        {"click": "OpenSettings"}, {"wait": 0.5}, {"dump": "open"},
        {"click": "MusicToggle"}, {"audio": 0}, {"click": "SoundToggle"}, {"audio": 0},
        {"click": "VibrationToggle"}, {"dump": "off"},
        {"key": "escape"}, {"frames": 2}, {"dump": "closed"}
    ])",
                             {}, [&](app::App& g) { first.install(g); });
    ASSERT_EQ(a.code, 0) << a.errors;
    EXPECT_EQ(text(a.at("open"), "musicTxt"), "Music: On");
    EXPECT_EQ(text(a.at("open"), "soundTxt"), "Sound: On");
    EXPECT_EQ(text(a.at("open"), "vibrationTxt"), "Vibration: On");
    const auto& off = a.at("off");
    EXPECT_EQ(text(off, "musicTxt"), "Music: Off");
    EXPECT_EQ(text(off, "soundTxt"), "Sound: Off");
    EXPECT_EQ(text(off, "vibrationTxt"), "Vibration: Off");
    EXPECT_EQ(pref(off, "isMusicOn"), 0);
    EXPECT_EQ(pref(off, "isSoundOn"), 0);
    EXPECT_EQ(pref(off, "isHapticsOn"), 1); // stored inverted
    // On at start, then music off, then sound off too, each at the press.
    EXPECT_EQ(first.seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, false}}));
    EXPECT_FALSE(shown(a.at("closed"), "SettingsPanel"));

    // The next start plays silent from its first frame; the pause panel's gear opens the same switches.
    AudioProbe second;
    const auto b = runScript(dir.path(), R"([
        {"audio": 0}, {"prefs": {"Level": 1}}, {"scene": "Game"},
        {"click": "PauseButtonClick"}, {"wait": 0.5}, {"click": "OpenSettings"}, {"wait": 0.5}, {"dump": "paused"},
        {"click": "MusicToggle"}, {"audio": 0}, {"dump": "music"},
        {"key": "escape"}, {"frames": 2}, {"dump": "closed"}
    ])",
                             {}, [&](app::App& g) { second.install(g); });
    ASSERT_EQ(b.code, 0) << b.errors;
    EXPECT_EQ(text(b.at("paused"), "musicTxt"), "Music: Off");
    EXPECT_EQ(text(b.at("paused"), "vibrationTxt"), "Vibration: Off");
    EXPECT_EQ(text(b.at("music"), "musicTxt"), "Music: On");
    EXPECT_EQ(pref(b.at("music"), "isMusicOn"), 1);
    EXPECT_EQ(second.seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
    // Escape closes the settings first; the pause panel stays under them.
    EXPECT_FALSE(shown(b.at("closed"), "SettingsPanel"));
    EXPECT_TRUE(shown(b.at("closed"), "PausePanel"));
}

} // namespace
