// The synthesised clips and the rumble pulses, without any device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio_service.h"
#include "platform/sdl/sdl_haptics.h"

namespace {

// Works on plain values: clips are checked as sample arrays, the silent audio by the voice records
// it keeps, and rumble by the pulse computed for a kind. Most limits are ranges or comparisons, so
// a sound or pulse can be retuned within them without touching the tests.
TEST(GameClips, EverySceneClipIsSynthesisedAudibleAndUnclipped) {
    for (const std::string& name : platform::gameClipNames()) {
        SCOPED_TRACE(name);
        const platform::AudioClip clip = platform::synthesizeGameClip(name, 22050);
        EXPECT_EQ(clip.name, name);
        EXPECT_EQ(clip.sampleRate, 22050);
        ASSERT_GT(clip.seconds(), 0.02f);
        EXPECT_LT(clip.seconds(), name == "music" ? 20.0f : 1.0f);
        int peak = 0;
        // Widened to int because 32768, the magnitude of the lowest sample, does not fit in 16
        // bits.
        for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 2000);   // audible
        EXPECT_LE(peak, 32000);  // never at the rails
    }
    EXPECT_TRUE(platform::synthesizeGameClip("nonsense").samples.empty());
}

TEST(SilentAudio, RemembersWhatWasAskedAndKeepsOnlyRecentVoices) {
    platform::SilentAudio audio;
    // Id 0 means that no voice was started, so a real voice must never get it.
    EXPECT_EQ(audio.play("unknown", 1, false), 0u);
    const platform::VoiceId loop = audio.play("music", 2.0f, true);
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio.isPlaying(loop));
    EXPECT_FLOAT_EQ(audio.voices().back().volume, 1.0f); // volumes are clamped
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));
    platform::VoiceId last = 0;
    // 3000 clicks exceed the 1024 records kept, so the oldest are dropped, the music loop's among
    // them, and the newest stays at the back.
    for (int i = 0; i < 3000; ++i) last = audio.play("click", 0.5f, false);
    EXPECT_EQ(audio.voices().size(), 1024u);
    EXPECT_EQ(audio.voices().back().id, last);
    EXPECT_FALSE(audio.isPlaying(loop)); // long gone, and still answered safely
}

TEST(Rumble, EveryKindIsAShortPulseAndHeavierKindsShakeHarder) {
    using platform::HapticKind;
    using platform::sdl::SdlHaptics;
    // Written out by hand: a kind added to the enum is not checked until it is added here too.
    const HapticKind all[] = {HapticKind::Selection,   HapticKind::Success,    HapticKind::Warning,
                              HapticKind::Failure,     HapticKind::RigidImpact, HapticKind::SoftImpact,
                              HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact};
    for (HapticKind k : all) {
        SCOPED_TRACE(static_cast<int>(k));
        const auto p = SdlHaptics::pulseFor(k);
        EXPECT_GT(p.milliseconds, 0u);
        EXPECT_LE(p.milliseconds, 200u);
        // The sum is tested, so a kind may drive one of the two motors alone.
        EXPECT_GT(p.low + p.high, 0.0f);
    }
    auto strength = [](HapticKind k) { auto p = SdlHaptics::pulseFor(k); return p.low + p.high; };
    EXPECT_LT(strength(HapticKind::LightImpact), strength(HapticKind::MediumImpact));
    EXPECT_LT(strength(HapticKind::MediumImpact), strength(HapticKind::HeavyImpact));
}

} // namespace
