#pragma once
// AudioMixer: the channels the player hears, summed into interleaved 16-bit
// stereo. It knows no device: the sound device's callback asks it for frames
// on the audio thread while the game starts and stops sounds on its own, so
// every call takes the mixer's lock. A clip's samples are a shared, immutable
// buffer that each playing channel holds, so a clip replaced while it plays is
// never freed under the reader; the mixing thread never frees one either, a
// finished channel lets its buffer go only when the game reuses or stops it.
//
// Channel 0 is kept for the music, which always loops; effects take the first
// free channel after it and are refused (id 0) when every one is busy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_service.h"

namespace platform {

/// Mono 16-bit samples at the mixer's rate; never changed once made.
using PcmBuffer = std::shared_ptr<const std::vector<std::int16_t>>;

/// A clip's samples at `rate` (linear resampling when the clip's rate differs); null for an empty clip.
PcmBuffer makePcm(const AudioClip& clip, int rate);

class AudioMixer {
public:
    static constexpr int kMusicChannel = 0;

    /// `channels` counts the music's channel too (at least 2).
    explicit AudioMixer(int channels = 16);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int channels() const { return static_cast<int>(channels_.size()); }

    /// Starts `pcm` at volume 0..1 on the first free effect channel; 0 when none is free or pcm is empty.
    VoiceId play(PcmBuffer pcm, float volume, bool loop);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    /// False once a one-shot has played to its end, or after stop; always false for 0 and unknown ids.
    bool isPlaying(VoiceId voice) const;

    /// Loops `pcm` on the music channel from its start; an empty pcm stops the music.
    void playMusic(PcmBuffer pcm, float volume);
    void stopMusic();
    void setMusicVolume(float volume);
    bool musicPlaying() const;
    /// The buffer the music channel plays (null when stopped).
    PcmBuffer music() const;

    /// Stops every effect channel playing `pcm`, for a clip that is being replaced; the music is left alone.
    void stopEffectsOf(const PcmBuffer& pcm);

    /// Writes `frames` frames of interleaved stereo to `out`; the sum saturates at the 16-bit limits.
    void mix(std::int16_t* out, std::size_t frames);

private:
    struct Channel {
        VoiceId id = 0;
        PcmBuffer pcm;
        std::size_t position = 0; // next sample to play
        std::int32_t gain = 0;    // volume in 1/65536ths
        bool loop = false;
        bool active = false;
    };
    static std::int32_t gainOf(float volume);
    Channel* find(VoiceId voice);
    const Channel* find(VoiceId voice) const;

    mutable std::mutex lock_;
    std::vector<Channel> channels_;
    VoiceId nextVoice_ = 1;
};

} // namespace platform
