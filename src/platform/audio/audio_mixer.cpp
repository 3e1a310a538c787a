/*
 * Converts clips to the mixer's sample rate and sums the active channels into stereo blocks.
 * Control calls such as play and stop change a channel's buffer, position, gain and flags under
 * lock_, and mix reads and advances the same fields under the same lock, so a change lands between
 * two mix calls and not inside one. A voice id ties a caller to a channel: play hands it out, and
 * find looks it up again until the channel is reused.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

PcmBuffer makePcm(const AudioClip& clip, int rate) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || rate <= 0) return nullptr;
    if (clip.sampleRate == rate) return std::make_shared<const std::vector<std::int16_t>>(clip.samples);
    const std::vector<std::int16_t>& in = clip.samples;
    const double step = static_cast<double>(clip.sampleRate) / static_cast<double>(rate);
    // Doubling the rate halves the step: 100 samples at 22050 Hz for a 44100 Hz mixer give step
    // 0.5 and 200 output samples. The floor of 1 keeps a very short clip from rounding to an empty
    // buffer.
    const auto count = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) / step)));
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto i0 = std::min(static_cast<std::size_t>(at), in.size() - 1);
        // The last input sample is its own neighbour, so positions past the end hold its value
        // instead of reading outside the clip.
        const std::size_t i1 = std::min(i0 + 1, in.size() - 1);
        const double t = at - static_cast<double>(i0);
        out[i] = static_cast<std::int16_t>(std::lround(in[i0] + (in[i1] - in[i0]) * std::clamp(t, 0.0, 1.0)));
    }
    return std::make_shared<const std::vector<std::int16_t>>(std::move(out));
}

AudioMixer::AudioMixer(int channels) : channels_(static_cast<std::size_t>(std::max(2, channels))) {}

std::int32_t AudioMixer::gainOf(float volume) {
    if (!(volume > 0.0f)) return 0; // also NaN
    // Capping at 1.0 keeps the gain at 65536 or less, which mix relies on for its 32-bit product;
    // 0.5 becomes 32768.
    return static_cast<std::int32_t>(std::lround(std::min(volume, 1.0f) * 65536.0f));
}

AudioMixer::Channel* AudioMixer::find(VoiceId voice) {
    if (voice == 0) return nullptr;
    // The search starts after the music channel, so no voice id reaches the music. A finished or
    // stopped channel keeps its id until reuse, which is why isPlaying also tests active.
    for (std::size_t c = kMusicChannel + 1; c < channels_.size(); ++c) {
        if (channels_[c].id == voice) return &channels_[c];
    }
    return nullptr;
}

const AudioMixer::Channel* AudioMixer::find(VoiceId voice) const { return const_cast<AudioMixer*>(this)->find(voice); }

// Buffers taken off a channel are kept in a local declared before the lock,
// so that the last reference, if it is one, is dropped after unlocking.

VoiceId AudioMixer::play(PcmBuffer pcm, float volume, bool loop) {
    if (!pcm || pcm->empty()) return 0;
    std::lock_guard guard(lock_);
    for (std::size_t c = kMusicChannel + 1; c < channels_.size(); ++c) {
        Channel& ch = channels_[c];
        if (ch.active) continue;
        ch.pcm.swap(pcm); // the finished sound's buffer leaves with `pcm`, after the guard
        ch.id = nextVoice_++;
        // Id 0 means no voice, so the counter skips it when it wraps.
        if (nextVoice_ == 0) nextVoice_ = 1;
        ch.position = 0;
        ch.gain = gainOf(volume);
        ch.loop = loop;
        ch.active = true;
        return ch.id;
    }
    return 0;
}

void AudioMixer::stop(VoiceId voice) {
    PcmBuffer released;
    std::lock_guard guard(lock_);
    if (Channel* ch = find(voice)) {
        ch->active = false;
        released.swap(ch->pcm);
    }
}

void AudioMixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard guard(lock_);
    if (Channel* ch = find(voice)) ch->gain = gainOf(volume);
}

bool AudioMixer::isPlaying(VoiceId voice) const {
    std::lock_guard guard(lock_);
    const Channel* ch = find(voice);
    return ch && ch->active;
}

void AudioMixer::playMusic(PcmBuffer pcm, float volume) {
    // A looping empty buffer would never fill a block in mix: each pass would add no samples,
    // reset position and try again forever.
    if (pcm && pcm->empty()) pcm = nullptr;
    std::lock_guard guard(lock_);
    Channel& ch = channels_[kMusicChannel];
    ch.pcm.swap(pcm);
    ch.position = 0;
    ch.gain = gainOf(volume);
    ch.loop = true;
    ch.active = ch.pcm != nullptr;
}

void AudioMixer::stopMusic() {
    PcmBuffer released;
    std::lock_guard guard(lock_);
    channels_[kMusicChannel].active = false;
    released.swap(channels_[kMusicChannel].pcm);
}

void AudioMixer::setMusicVolume(float volume) {
    std::lock_guard guard(lock_);
    channels_[kMusicChannel].gain = gainOf(volume);
}

bool AudioMixer::musicPlaying() const {
    std::lock_guard guard(lock_);
    return channels_[kMusicChannel].active;
}

PcmBuffer AudioMixer::music() const {
    std::lock_guard guard(lock_);
    return channels_[kMusicChannel].pcm;
}

void AudioMixer::stopEffectsOf(const PcmBuffer& pcm) {
    std::vector<PcmBuffer> released;
    // Reserving before locking means the push_back calls below cannot allocate while the audio
    // thread waits for the lock.
    released.reserve(channels_.size());
    std::lock_guard guard(lock_);
    for (std::size_t c = kMusicChannel + 1; c < channels_.size(); ++c) {
        Channel& ch = channels_[c];
        if (!pcm || ch.pcm != pcm) continue;
        ch.active = false;
        released.push_back(std::move(ch.pcm));
        ch.pcm = nullptr;
    }
}

void AudioMixer::mix(std::int16_t* out, std::size_t frames) {
    // Every clip is mono and centred, so the channels are summed once and the
    // sum is written to both sides.
    constexpr std::size_t kBlock = 512;
    std::int32_t sum[kBlock];
    std::lock_guard guard(lock_);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kBlock, frames - done);
        std::fill_n(sum, n, 0);
        for (Channel& ch : channels_) {
            if (!ch.active) continue;
            const std::vector<std::int16_t>& s = *ch.pcm;
            for (std::size_t i = 0; i < n;) {
                const std::size_t run = std::min(n - i, s.size() - ch.position);
                // A full-scale sample at full gain, -32768 * 65536, is exactly the lowest 32-bit
                // value, so the product fits. The shift removes the gain's scale: 10000 at gain
                // 32768 adds 5000.
                for (std::size_t k = 0; k < run; ++k) sum[i + k] += (s[ch.position + k] * ch.gain) >> 16;
                i += run;
                ch.position += run;
                if (ch.position == s.size()) {
                    if (!ch.loop) {
                        ch.active = false; // its buffer is let go on the game's thread
                        break;
                    }
                    // A loop restarts inside the same block, so a clip shorter than a block
                    // repeats without a gap.
                    ch.position = 0;
                }
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto v = static_cast<std::int16_t>(std::clamp<std::int32_t>(
                sum[i], std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
            out[2 * (done + i)] = v;
            out[2 * (done + i) + 1] = v;
        }
        done += n;
    }
}

} // namespace platform
