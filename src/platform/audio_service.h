#pragma once
// Sound behind an interface: short clips played on voices, and one music
// source that loops across scenes. The desktop build mixes them itself onto
// SDL's audio device (platform/sdl/sdl_audio.h); headless runs and tests use
// SilentAudio, which opens no device.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

/// A mono 16-bit sound in memory.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

/// One playing sound; 0 is "nothing is playing".
using VoiceId = std::uint32_t;

class AudioService {
public:
    virtual ~AudioService() = default;
    /// Makes a clip available to play() by its name; a clip of the same name is replaced.
    virtual void addClip(AudioClip clip) = 0;
    virtual bool hasClip(const std::string& name) const = 0;
    /// Starts a clip at volume 0..1; returns 0 when the clip is unknown or cannot play now.
    virtual VoiceId play(const std::string& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;

    /// The one music source: starts (or switches to) a looping clip.
    virtual void playMusic(const std::string& clip, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool musicPlaying() const = 0;

    /// Holds every sound where it is (the player left the game) or lets it go on.
    virtual void setPaused(bool paused) = 0;
    /// Scales the music under something that speaks over it (an ad), or turns it off: 1 is full, 0 silent.
    virtual void setMusicDuck(float gain) = 0;
    /// Scales every sound effect started from now on (0 turns them off).
    virtual void setEffectsVolume(float gain) = 0;
};

/// The clips the game's scenes name; the desktop build synthesises them at start-up.
const std::vector<std::string>& gameClipNames();
/// Synthesises one of the game's clips (empty samples for an unknown name).
AudioClip synthesizeGameClip(const std::string& name, int sampleRate = 44100);

/// Plays nothing, but keeps what was asked so tests can read it.
class SilentAudio final : public AudioService {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        bool stopped = false;
    };

    SilentAudio();
    void addClip(AudioClip clip) override;
    bool hasClip(const std::string& name) const override;
    /// One-shot voices end at once (nothing is heard); looping ones run until stopped.
    VoiceId play(const std::string& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    void playMusic(const std::string& clip, float volume) override;
    void stopMusic() override { musicPlaying_ = false; }
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    bool musicPlaying() const override { return musicPlaying_; }
    void setPaused(bool paused) override { paused_ = paused; }
    void setMusicDuck(float gain) override { musicDuck_ = gain; }
    void setEffectsVolume(float gain) override { effectsVolume_ = gain; }
    float effectsVolume() const { return effectsVolume_; }

    bool paused() const { return paused_; }
    float musicDuck() const { return musicDuck_; }
    /// The most recent voices (up to 1024), oldest first.
    const std::deque<Voice>& voices() const { return voices_; }
    const std::string& musicClip() const { return musicClip_; }
    float musicVolume() const { return musicVolume_; }

private:
    Voice* find(VoiceId id);
    std::vector<std::string> clips_;
    std::deque<Voice> voices_;
    VoiceId firstId_ = 1; // id of voices_.front()
    std::string musicClip_;
    float musicVolume_ = 1.0f;
    bool musicPlaying_ = false;
    bool paused_ = false;
    float musicDuck_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

} // namespace platform
