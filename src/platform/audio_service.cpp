/*
 * Turns clip names into short synthesised sounds and provides an audio service that only records
 * requests. synthesizeGameClip picks a recipe by name; the recipe sizes a Synth buffer, layers
 * tones and noise into it as floats, and finish converts the sum to 16-bit samples. SilentAudio
 * starts with the names from gameClipNames and appends each accepted play to a history, where a
 * voice's id gives its place. Its music state is held apart from that history.
 */
#include "platform/audio_service.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log.h"

namespace platform {

// ---- synthesised clips -----------------------------------------------------

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct Synth {
    int rate;
    std::vector<float> out;

    explicit Synth(int r, float seconds) : rate(r), out(static_cast<std::size_t>(seconds * static_cast<float>(r)), 0.0f) {}

    /// Adds a tone from `start` for `length` seconds; the frequency slides from f0 to f1.
    /// shape 0: sine, 1: soft square, 2: triangle. The envelope rises in 5 ms and decays.
    void tone(float start, float length, float f0, float f1, float gain, int shape, float decay) {
        const auto s0 = static_cast<std::size_t>(start * static_cast<float>(rate));
        const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
        float phase = 0.0f;
        for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float f = f0 + (f1 - f0) * (t / length);
            // Phase is summed in cycles, sample by sample, so a sliding frequency bends the wave
            // without jumps; 441 Hz at 44100 samples a second adds 0.01 each time.
            phase += f / static_cast<float>(rate);
            // Keeping only the fraction holds phase in 0..1, the range the triangle formula needs:
            // phase 0 gives 1, 0.5 gives -1.
            phase -= std::floor(phase);
            float v;
            if (shape == 0) v = std::sin(kTwoPi * phase);
            else if (shape == 1) v = std::tanh(4.0f * std::sin(kTwoPi * phase)) * 0.7f;
            else v = 4.0f * std::abs(phase - 0.5f) - 1.0f;
            // The gain starts at zero and the last 10 ms ramp down, so a tone does not click at
            // either end; 2.5 ms in, attack is 0.5.
            const float attack = std::min(1.0f, t / 0.005f);
            const float release = std::min(1.0f, (length - t) / 0.01f);
            out[s0 + i] += v * gain * attack * release * std::exp(-decay * t);
        }
    }

    /// A short burst of noise (a hat or a click).
    void noise(float start, float length, float gain, float decay) {
        // The seed must not be zero, because the xor and shift steps below would then yield zero
        // for good. Being fixed, it gives each burst the same sequence, so a clip comes out the
        // same on each run.
        std::uint32_t x = 0x9E3779B9u;
        const auto s0 = static_cast<std::size_t>(start * static_cast<float>(rate));
        const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
        for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            const float v = static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;
            out[s0 + i] += v * gain * std::exp(-decay * static_cast<float>(i) / static_cast<float>(rate));
        }
    }

    AudioClip finish(const std::string& name) const {
        AudioClip clip;
        clip.name = name;
        clip.sampleRate = rate;
        clip.samples.reserve(out.size());
        // Layers may add up beyond 1, so the clamp must come before the cast, which could
        // otherwise overflow 16 bits; 0.5 becomes 16000.
        for (float v : out) clip.samples.push_back(static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
        return clip;
    }
};

// Twelve semitones double the frequency: note(12) is 880 Hz and note(3) about 523 Hz.
float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A light four-bar loop at 120 beats a minute: triangle melody, sine bass, soft hats.
AudioClip music(int rate) {
    const float beat = 0.5f;
    // Sixteen beats of 0.5 s make 8 seconds; the last melody tone ends at 7.95 s, inside the
    // buffer.
    Synth s(rate, 16 * beat);
    const int melody[16] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7, 5}; // around C5
    const int bass[4] = {-21, -16, -14, -19};
    for (int i = 0; i < 16; ++i) {
        s.tone(static_cast<float>(i) * beat, beat * 0.9f, note(melody[i]), note(melody[i]), 0.16f, 2, 3.0f);
        s.noise(static_cast<float>(i) * beat + beat * 0.5f, 0.05f, 0.04f, 60.0f);
    }
    for (int b = 0; b < 4; ++b) {
        for (int k = 0; k < 2; ++k) {
            // Each bass note covers four beats as two strokes: b = 1, k = 1 starts at 2 + 1 = 3 s.
            const float t = static_cast<float>(b) * 4 * beat + static_cast<float>(k) * 2 * beat;
            s.tone(t, 2 * beat * 0.95f, note(bass[b]), note(bass[b]), 0.22f, 0, 1.2f);
        }
    }
    return s.finish("music");
}

} // namespace

const std::vector<std::string>& gameClipNames() {
    static const std::vector<std::string> names{"click", "bounce", "coin",   "lose",  "win",  "tick",
                                                "whoosh", "pickup", "junk", "thief", "music"};
    return names;
}

AudioClip synthesizeGameClip(const std::string& name, int rate) {
    if (name == "music") return music(rate);
    if (name == "click") {
        Synth s(rate, 0.06f);
        s.tone(0.0f, 0.06f, 1500.0f, 900.0f, 0.5f, 0, 60.0f);
        s.noise(0.0f, 0.01f, 0.2f, 400.0f);
        return s.finish(name);
    }
    if (name == "bounce") {
        Synth s(rate, 0.18f);
        s.tone(0.0f, 0.18f, 320.0f, 110.0f, 0.7f, 0, 18.0f);
        return s.finish(name);
    }
    if (name == "coin") {
        Synth s(rate, 0.35f);
        s.tone(0.0f, 0.08f, note(14), note(14), 0.3f, 1, 6.0f);
        s.tone(0.08f, 0.27f, note(19), note(19), 0.3f, 1, 9.0f);
        return s.finish(name);
    }
    if (name == "lose") {
        Synth s(rate, 0.4f);
        s.tone(0.0f, 0.4f, 420.0f, 140.0f, 0.4f, 2, 4.0f);
        return s.finish(name);
    }
    if (name == "win") {
        Synth s(rate, 0.8f);
        const int steps[4] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) {
            // Notes start 0.12 s apart and the last rings longer, from 0.36 to 0.76 s, within the
            // 0.8 s clip.
            const float length = i == 3 ? 0.4f : 0.12f;
            s.tone(static_cast<float>(i) * 0.12f, length, note(steps[i]), note(steps[i]), 0.3f, 1, 4.0f);
        }
        return s.finish(name);
    }
    if (name == "tick") {
        Synth s(rate, 0.03f);
        s.tone(0.0f, 0.03f, 2200.0f, 2000.0f, 0.35f, 0, 120.0f);
        return s.finish(name);
    }
    if (name == "pickup") { // a bright rising pair: money in the hand
        Synth s(rate, 0.22f);
        s.tone(0.0f, 0.07f, note(19), note(19), 0.28f, 1, 10.0f);
        s.tone(0.06f, 0.16f, note(26), note(26), 0.28f, 1, 12.0f);
        return s.finish(name);
    }
    if (name == "junk") { // a dull falling thud
        Synth s(rate, 0.25f);
        s.tone(0.0f, 0.25f, 180.0f, 70.0f, 0.6f, 0, 14.0f);
        s.noise(0.0f, 0.08f, 0.25f, 30.0f);
        return s.finish(name);
    }
    if (name == "thief") { // a quick swipe and a sly two-note slide down
        Synth s(rate, 0.4f);
        s.noise(0.0f, 0.15f, 0.3f, 14.0f);
        s.tone(0.1f, 0.12f, note(10), note(8), 0.25f, 2, 8.0f);
        s.tone(0.22f, 0.18f, note(5), note(1), 0.25f, 2, 8.0f);
        return s.finish(name);
    }
    if (name == "whoosh") {
        Synth s(rate, 0.3f);
        s.noise(0.0f, 0.3f, 0.25f, 9.0f);
        return s.finish(name);
    }
    AudioClip none;
    none.name = name;
    none.sampleRate = rate;
    return none;
}

// ---- SilentAudio -----------------------------------------------------------

SilentAudio::SilentAudio() : clips_(gameClipNames()) {}

void SilentAudio::addClip(AudioClip clip) {
    // Only the name is kept, as the samples are not played here; adding a known name changes
    // nothing.
    if (!hasClip(clip.name)) clips_.push_back(clip.name);
}

bool SilentAudio::hasClip(const std::string& name) const {
    return std::find(clips_.begin(), clips_.end(), name) != clips_.end();
}

VoiceId SilentAudio::play(const std::string& clip, float volume, bool loop) {
    if (!hasClip(clip)) {
        log::debug("audio: no clip named \"", clip, "\"");
        return 0;
    }
    // Ids run without gaps, so the next one follows from the front id and the count: with front 2
    // and 1024 voices it is 1026.
    const auto id = static_cast<VoiceId>(firstId_ + voices_.size());
    voices_.push_back({id, clip, std::clamp(volume, 0.0f, 1.0f), loop, false});
    if (voices_.size() > 1024) { // a long run keeps only its recent history
        voices_.pop_front();
        // Must move with pop_front, or find would map ids to the wrong voices.
        ++firstId_;
    }
    return id;
}

SilentAudio::Voice* SilentAudio::find(VoiceId id) {
    // The first test guards the unsigned subtraction against wrapping and also rejects 0, since
    // firstId_ starts at 1. With firstId_ 5, id 7 is index 2; ids dropped from the history give
    // null.
    return id >= firstId_ && id - firstId_ < voices_.size() ? &voices_[id - firstId_] : nullptr;
}

void SilentAudio::stop(VoiceId voice) {
    if (Voice* v = find(voice)) v->stopped = true;
}

void SilentAudio::setVolume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SilentAudio::isPlaying(VoiceId voice) const {
    const Voice* v = const_cast<SilentAudio*>(this)->find(voice);
    return v && v->loop && !v->stopped;
}

void SilentAudio::playMusic(const std::string& clip, float volume) {
    // The name is recorded even for an unknown clip, which leaves musicPlaying_ false and so ends
    // music that was on.
    musicClip_ = clip;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    musicPlaying_ = hasClip(clip);
}

} // namespace platform
