#pragma once
// AudioSource: plays a named clip (synthesised at start-up, see
// platform/audio_service.h) at a volume, once or looped. A source marked
// `music` plays on the one music channel, so the background music lives on
// the object kept across scenes. Disabling the source stops it. Sources play
// through the engine's AudioSystem; without one they are silent.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/system.h"
#include "platform/audio_service.h"

namespace engine {

/// Hands the audio service to the sources.
class AudioSystem : public System {
public:
    /// Owns the service: it lives as long as the engine, so sources can stop while the scene is torn down.
    explicit AudioSystem(std::unique_ptr<platform::AudioService> service) : service_(std::move(service)) {}
    platform::AudioService& service() { return *service_; }

    /// The player's switches: music and sound effects on or off.
    void setMusicOn(bool on);
    void setSoundOn(bool on);
    bool musicOn() const { return musicOn_; }
    bool soundOn() const { return soundOn_; }
    /// Something speaks over the game (an ad): the music steps back to a fifth.
    void setDucked(bool ducked);
    /// Plays a clip once as an effect (heard only while sound is on).
    void playEffect(const std::string& clip, float volume = 1.0f);

private:
    void applyMusic();
    std::unique_ptr<platform::AudioService> service_;
    bool musicOn_ = true, soundOn_ = true, ducked_ = false;
};

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f; ///< 0..1; changes reach a playing sound within the frame
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    bool music = false;

    void play();
    void stop();
    /// Plays another clip once over this source (volume times volumeScale), without stopping it.
    void playOneShot(const std::string& otherClip, float volumeScale = 1.0f);
    bool isPlaying() const;
    /// Sets the volume now (same as writing the field).
    void setVolume(float v);

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    platform::AudioService* service() const;
    float effectiveVolume() const { return mute ? 0.0f : volume; }
    platform::VoiceId voice_ = 0;
    float sentVolume_ = -1.0f;
    bool musicStarted_ = false;
};

} // namespace engine
