#pragma once
// Sound through SDL's own audio device and our AudioMixer: every clip is
// synthesised PCM, so no decoder library is needed. The device is opened by
// open(), which the program calls once its first frame is on screen, so that
// start-up never waits on the sound system; until then one-shot sounds are
// dropped and the music request is kept. Without a sound device everything
// stays silent (one log line).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio_service.h"

namespace platform::sdl {

class SdlAudio final : public AudioService {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the sound device and synthesises the game's clips; false when no device could be opened.
    bool open();
    bool isOpen() const { return open_; }

    void addClip(AudioClip clip) override;
    bool hasClip(const std::string& name) const override;
    VoiceId play(const std::string& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    void playMusic(const std::string& clip, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool musicPlaying() const override;
    void setPaused(bool paused) override;
    void setMusicDuck(float gain) override;
    void setEffectsVolume(float gain) override { effectsGain_ = gain; }

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);
    void load(const AudioClip& clip);

    bool open_ = false;
    bool triedOpen_ = false;
    std::uint32_t device_ = 0;
    int deviceRate_ = 44100;
    std::vector<AudioClip> pending_; // clips added before the device opened
    std::unordered_map<std::string, PcmBuffer> clips_;
    AudioMixer mixer_;
    std::string musicClip_;
    float musicVolume_ = 1.0f;
    float musicDuck_ = 1.0f;
    float effectsGain_ = 1.0f;
    bool musicWanted_ = false;
    bool paused_ = false;
};

} // namespace platform::sdl
