#include "engine/render/audio_source.h"

#include "engine/engine.h"

namespace engine {

platform::AudioService* AudioSource::service() const {
    AudioSystem* s = engine().system<AudioSystem>();
    return s ? &s->service() : nullptr;
}

void AudioSource::play() {
    platform::AudioService* s = service();
    if (!s || clip.empty()) return;
    sentVolume_ = effectiveVolume();
    if (music) {
        s->playMusic(clip, sentVolume_);
        musicStarted_ = true;
        return;
    }
    if (voice_) s->stop(voice_);
    voice_ = s->play(clip, sentVolume_, loop);
}

void AudioSource::stop() {
    platform::AudioService* s = service();
    if (!s) return;
    if (music && musicStarted_) {
        s->stopMusic();
        musicStarted_ = false;
    }
    if (voice_) s->stop(voice_);
    voice_ = 0;
}

void AudioSource::playOneShot(const std::string& otherClip, float volumeScale) {
    if (platform::AudioService* s = service()) s->play(otherClip, effectiveVolume() * volumeScale, false);
}

bool AudioSource::isPlaying() const {
    platform::AudioService* s = service();
    if (!s) return false;
    if (music) return musicStarted_ && s->musicPlaying();
    return voice_ && s->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    lateUpdate();
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::lateUpdate() {
    if (effectiveVolume() == sentVolume_) return;
    platform::AudioService* s = service();
    if (!s) return;
    sentVolume_ = effectiveVolume();
    if (music && musicStarted_) s->setMusicVolume(sentVolume_);
    else if (voice_) s->setVolume(voice_, sentVolume_);
}

} // namespace engine
