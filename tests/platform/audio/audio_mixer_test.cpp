// The mixer on its own, driven frame by frame as the device's callback would:
// sums, volumes, the 16-bit limits, loops, the channel rules and buffer lifetimes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace {

using platform::AudioMixer;
using platform::PcmBuffer;

PcmBuffer pcm(std::vector<std::int16_t> samples) {
    return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}
PcmBuffer constant(std::int16_t value, std::size_t length = 4096) { return pcm(std::vector<std::int16_t>(length, value)); }

/// Mixes `frames` frames and returns the left side, checking that the right one matches it.
std::vector<int> mixLeft(AudioMixer& m, std::size_t frames) {
    std::vector<std::int16_t> out(2 * frames, 12345); // garbage the mixer must overwrite
    m.mix(out.data(), frames);
    std::vector<int> left(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
        left[i] = out[2 * i];
    }
    return left;
}

TEST(AudioMixer, SumsChannelsAtTheirVolumes) {
    struct Case {
        float volumeA, volumeB;
        int expected; // 8000 * a + 4000 * b
    } cases[] = {
        {1.0f, 1.0f, 12000}, {0.5f, 1.0f, 8000}, {0.25f, 0.5f, 4000}, {0.0f, 1.0f, 4000},
        {2.0f, -1.0f, 8000},                            // volumes are held to 0..1
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 4000}, // a NaN volume is silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.volumeA << " / " << c.volumeB);
        AudioMixer m;
        ASSERT_NE(m.play(constant(8000), c.volumeA, false), 0u);
        ASSERT_NE(m.play(constant(4000), c.volumeB, false), 0u);
        for (int v : mixLeft(m, 600)) ASSERT_EQ(v, c.expected);
    }

    AudioMixer m;
    EXPECT_EQ(mixLeft(m, 3), (std::vector<int>{0, 0, 0})); // nothing playing is silence
    const auto a = m.play(constant(-8000), 1.0f, true);
    EXPECT_EQ(mixLeft(m, 1)[0], -8000);
    m.setVolume(a, 0.5f);
    EXPECT_EQ(mixLeft(m, 1)[0], -4000); // applies from the next frame
}

TEST(AudioMixer, SumSaturatesAtTheLimitsInsteadOfWrapping) {
    AudioMixer m;
    m.play(constant(30000), 1.0f, true);
    m.play(constant(30000), 1.0f, true);
    EXPECT_EQ(mixLeft(m, 1)[0], 32767);

    AudioMixer n;
    for (int i = 0; i < 3; ++i) n.play(constant(-32768), 1.0f, true);
    n.play(constant(1000), 1.0f, true);
    EXPECT_EQ(mixLeft(n, 1)[0], -32768);
}

TEST(AudioMixer, LoopsWrapExactlyAcrossCallsAndBlocks) {
    // A ramp makes every sample's position visible; the call sizes cross the
    // end of the clip and the mixer's internal blocks at odd places.
    struct Case {
        std::size_t length;
        std::vector<std::size_t> calls;
    } cases[] = {{5, {3, 7, 2, 11}}, {1, {4, 1}}, {700, {1500, 13, 999}}, {512, {512, 1024, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::int16_t> ramp(c.length);
        for (std::size_t i = 0; i < c.length; ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
        AudioMixer m;
        const auto v = m.play(pcm(ramp), 1.0f, true);
        std::size_t at = 0;
        for (std::size_t frames : c.calls) {
            for (int s : mixLeft(m, frames)) ASSERT_EQ(s, ramp[at++ % c.length]) << "frame " << at - 1;
        }
        EXPECT_TRUE(m.isPlaying(v));
    }
}

TEST(AudioMixer, OneShotPlaysOnceThenEndsAndFreesItsChannel) {
    AudioMixer m(2); // the music's channel and one for effects
    const auto v = m.play(pcm({1, 2, 3, 4, 5}), 1.0f, false);
    ASSERT_NE(v, 0u);
    EXPECT_EQ(mixLeft(m, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(m.play(constant(7), 1.0f, false), 0u); // its one channel is still busy
    EXPECT_EQ(mixLeft(m, 4), (std::vector<int>{5, 0, 0, 0}));
    EXPECT_FALSE(m.isPlaying(v));

    // The channel is taken again; the old id names nothing any more.
    const auto w = m.play(constant(7), 1.0f, true);
    ASSERT_NE(w, 0u);
    EXPECT_NE(w, v);
    m.stop(v);
    m.setVolume(v, 0.0f);
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_TRUE(m.isPlaying(w));
    EXPECT_EQ(mixLeft(m, 1)[0], 7);
    EXPECT_FALSE(m.isPlaying(0));
}

TEST(AudioMixer, WhenEveryEffectChannelIsBusyANewSoundIsRefused) {
    AudioMixer m(16);
    m.playMusic(constant(1), 1.0f);
    std::vector<platform::VoiceId> voices;
    for (int i = 0; i < 15; ++i) voices.push_back(m.play(constant(10), 1.0f, true));
    for (auto v : voices) ASSERT_NE(v, 0u);
    EXPECT_EQ(m.play(constant(10), 1.0f, false), 0u); // nothing is cut off to make room
    for (auto v : voices) EXPECT_TRUE(m.isPlaying(v));
    EXPECT_TRUE(m.musicPlaying());
    EXPECT_EQ(mixLeft(m, 1)[0], 151);

    m.stop(voices[7]);
    EXPECT_FALSE(m.isPlaying(voices[7]));
    EXPECT_NE(m.play(constant(10), 1.0f, false), 0u);
    EXPECT_EQ(m.play(constant(10), 1.0f, false), 0u);
}

TEST(AudioMixer, MusicHasItsOwnChannelAndLoops) {
    AudioMixer m(4);
    EXPECT_FALSE(m.musicPlaying());
    m.playMusic(pcm({100, 200}), 0.5f);
    const auto e = m.play(pcm({1000}), 1.0f, false);
    EXPECT_EQ(mixLeft(m, 4), (std::vector<int>{1050, 100, 50, 100}));
    EXPECT_FALSE(m.isPlaying(e));
    EXPECT_TRUE(m.musicPlaying());

    const auto loop = m.play(constant(1000), 1.0f, true);
    m.stopMusic();
    EXPECT_FALSE(m.musicPlaying());
    EXPECT_TRUE(m.isPlaying(loop)); // stopping the music leaves the effects
    EXPECT_EQ(mixLeft(m, 1)[0], 1000);

    m.playMusic(pcm({300, 400}), 1.0f);
    m.setMusicVolume(0.5f);
    m.stop(loop);
    EXPECT_EQ(mixLeft(m, 3), (std::vector<int>{150, 200, 150})); // starts from its beginning
    m.playMusic(nullptr, 1.0f);
    EXPECT_FALSE(m.musicPlaying());
}

TEST(AudioMixer, ReplacedBufferStopsItsEffectsAndLivesUntilNoChannelHoldsIt) {
    AudioMixer m(4);
    PcmBuffer old = constant(100, 8);
    const std::weak_ptr<const std::vector<std::int16_t>> watch = old;
    m.playMusic(old, 1.0f);
    const auto a = m.play(old, 1.0f, true);
    const auto other = m.play(constant(5), 1.0f, true);
    m.stopEffectsOf(old);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_TRUE(m.isPlaying(other));
    EXPECT_TRUE(m.musicPlaying()); // the caller decides what the music does

    // A one-shot still playing keeps the samples alive after the owner lets go,
    // and the mixing side never frees them, even when the sound ends there.
    const auto shot = m.play(old, 1.0f, false);
    m.stopMusic();
    old.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(mixLeft(m, 8)[7], 105);
    EXPECT_FALSE(m.isPlaying(shot));
    EXPECT_FALSE(watch.expired());
    m.stop(shot);
    EXPECT_TRUE(watch.expired());
}

TEST(AudioMixer, TheGameThreadAndTheMixingThreadShareItSafely) {
    // The device's thread mixes without pause while the game plays, stops and
    // swaps clips; freed samples read by the mixer show under the sanitizers.
    AudioMixer m(8);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<std::int16_t> out(2 * 256);
        while (!done) m.mix(out.data(), 256);
    });
    PcmBuffer clip = constant(50, 300);
    for (int i = 0; i < 3000; ++i) {
        const auto v = m.play(clip, 0.5f, i % 3 == 0);
        m.setVolume(v, 1.0f);
        if (i % 5 == 0) m.stop(v);
        if (i % 7 == 0) {
            m.stopEffectsOf(clip);
            clip = constant(static_cast<std::int16_t>(i % 100), 1 + static_cast<std::size_t>(i % 400));
        }
        if (i % 50 == 0) m.playMusic(constant(3, 64 + static_cast<std::size_t>(i)), 0.5f);
    }
    done = true;
    device.join();
    EXPECT_TRUE(m.musicPlaying());
}

TEST(MakePcm, ResamplesToTheMixerRate) {
    platform::AudioClip clip;
    clip.sampleRate = 22050;
    clip.samples = {0, 1000, 2000, -2000};
    const PcmBuffer same = platform::makePcm(clip, 22050);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, clip.samples);

    const PcmBuffer doubled = platform::makePcm(clip, 44100);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(*doubled, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 0, -2000, -2000}));

    clip.sampleRate = 48000;
    clip.samples.assign(48000, 700);
    const PcmBuffer down = platform::makePcm(clip, 44100);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->size(), 44100u); // a second stays a second
    EXPECT_EQ(down->back(), 700);

    clip.samples.clear();
    EXPECT_FALSE(platform::makePcm(clip, 44100));
    clip.samples = {1};
    clip.sampleRate = 0;
    EXPECT_FALSE(platform::makePcm(clip, 44100));
}

} // namespace
