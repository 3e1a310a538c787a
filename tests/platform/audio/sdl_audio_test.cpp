// The real SdlAudio on SDL's device-less drivers: "dummy" runs the device's
// callback in real time without hardware, and "disk" writes what the device
// would play to a file, so the whole path from play() to the samples shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::SdlAudio;

/// Chooses SDL's audio driver for the audio opened in its lifetime.
struct Driver {
    explicit Driver(const char* name) { SDL_SetHint(SDL_HINT_AUDIODRIVER, name); }
    ~Driver() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

/// Keeps the log's warnings for the test to read.
struct LogCapture {
    std::vector<std::string> warnings;
    platform::log::Sink previous;
    LogCapture() {
        previous = platform::log::setSink([this](platform::log::Level l, std::string_view m) {
            if (l == platform::log::Level::Warn) warnings.emplace_back(m);
        });
    }
    ~LogCapture() { platform::log::setSink(previous); }
};

/// Polls until `done` holds; the limit is only a watchdog for a device that never runs.
bool eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

platform::AudioClip clip(const std::string& name, std::size_t length, std::int16_t value) {
    platform::AudioClip c;
    c.name = name;
    c.samples.assign(length, value);
    return c;
}

TEST(SdlAudio, BeforeTheDeviceOpensSoundsAreDroppedAndTheMusicRequestIsKept) {
    SdlAudio audio;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_TRUE(audio.hasClip("coin"));
    EXPECT_FALSE(audio.hasClip("custom"));
    audio.addClip(clip("custom", 100, 1));
    EXPECT_TRUE(audio.hasClip("custom"));
    EXPECT_EQ(audio.play("coin", 1.0f, true), 0u);
    audio.playMusic("music", 0.5f);
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
}

TEST(SdlAudio, PlaysThroughTheDeviceCallback) {
    Driver dummy("dummy");
    SdlAudio audio;
    audio.addClip(clip("custom", 441, 1000)); // added before the device opened
    audio.playMusic("music", 0.4f);
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio.open()); // a second call keeps the open device
    EXPECT_TRUE(audio.musicPlaying()); // the kept request started

    const auto shot = audio.play("tick", 1.0f, false);
    const auto custom = audio.play("custom", 1.0f, false);
    ASSERT_NE(shot, 0u);
    ASSERT_NE(custom, 0u);
    EXPECT_TRUE(eventually([&] { return !audio.isPlaying(shot) && !audio.isPlaying(custom); }))
        << "the device's callback never mixed";
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.play("nonsense", 1.0f, false), 0u);

    // Fifteen effect channels beside the music's; a sixteenth sound is refused.
    std::vector<platform::VoiceId> loops;
    for (int i = 0; i < 15; ++i) loops.push_back(audio.play("whoosh", 0.1f, true));
    for (auto v : loops) ASSERT_NE(v, 0u);
    EXPECT_EQ(audio.play("coin", 1.0f, false), 0u);
    audio.stop(loops[0]);
    EXPECT_FALSE(audio.isPlaying(loops[0]));
    EXPECT_TRUE(audio.isPlaying(loops[1]));
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_TRUE(audio.isPlaying(loops[1]));
}

TEST(SdlAudio, ReplacingAPlayingClipStopsOnlyItsSoundsAndMusicGoesOnWithTheNewOne) {
    Driver dummy("dummy");
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    audio.addClip(clip("hum", 4410, 500));
    const auto hum = audio.play("hum", 1.0f, true);
    const auto whoosh = audio.play("whoosh", 1.0f, true);
    audio.playMusic("hum", 1.0f);
    ASSERT_TRUE(audio.isPlaying(hum));

    audio.addClip(clip("hum", 100, -500));
    EXPECT_FALSE(audio.isPlaying(hum));
    EXPECT_TRUE(audio.isPlaying(whoosh));
    EXPECT_TRUE(audio.musicPlaying());
    const auto fresh = audio.play("hum", 1.0f, false); // the new, short one
    ASSERT_NE(fresh, 0u);
    EXPECT_TRUE(eventually([&] { return !audio.isPlaying(fresh); }));
    // An empty clip of the same name leaves the one in place.
    audio.addClip(clip("hum", 0, 0));
    EXPECT_TRUE(audio.musicPlaying());
}

TEST(SdlAudio, TheDeviceReceivesTheMixedSamplesAsSixteenBitStereo) {
    const fs::path dir = fs::temp_directory_path() / ("fs-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "out.raw";
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        Driver disk("disk");
        SdlAudio audio;
        audio.addClip(clip("level", 441, 1234));
        audio.playMusic("level", 0.5f);
        ASSERT_TRUE(audio.open());
        // Some silence comes first: the device plays it while the game's clips are made.
        const std::uintmax_t silence = fs::exists(file) ? fs::file_size(file) : 0;
        EXPECT_TRUE(eventually([&] { return fs::exists(file) && fs::file_size(file) >= silence + 64 * 1024; }));
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> out(fs::file_size(file) / sizeof(std::int16_t));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(std::int16_t)));
    std::size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    ASSERT_GE(out.size() - first, 2u * 4096) << "less than four callbacks of sound";
    for (std::size_t i = first; i < out.size(); ++i) ASSERT_EQ(out[i], 617) << "sample " << i; // 1234 at half volume, both sides
    fs::remove_all(dir);
}

TEST(SdlAudio, WithoutASoundDeviceTheGamePlaysSilently) {
    struct Case {
        const char* driver;
        const char* diskFile;
        const char* message;
    } cases[] = {
        {"no-such-driver", nullptr, "audio: no sound device ("},
        {"disk", "/nonexistent-folder/out.raw", "audio: cannot open the sound device ("}, // opening the device fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        if (c.diskFile) ::setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        Driver driver(c.driver);
        LogCapture log;
        SdlAudio audio;
        audio.playMusic("music", 1.0f);
        EXPECT_FALSE(audio.open());
        EXPECT_FALSE(audio.open());
        ::unsetenv("SDL_DISKAUDIOFILE");
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(log.warnings[0].rfind(c.message, 0), 0u) << log.warnings[0];
        EXPECT_NE(log.warnings[0].find("); the game plays silently"), std::string::npos);
        EXPECT_EQ(audio.play("coin", 1.0f, false), 0u);
        EXPECT_TRUE(audio.musicPlaying()); // still wanted, as before the device opened
    }
}

} // namespace
