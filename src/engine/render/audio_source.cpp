/*
 * Turns a source's fields and the player's switches into calls on the audio service. A source
 * sends its own volume with a clip, while the music switch and ducking act through one factor for
 * the music and the sound switch through the effects volume, so none of them changes a source's
 * fields. A source also keeps the volume it last sent, and lateUpdate() passes on a new one only
 * when the two differ.
 */
#include "engine/render/audio_source.h"

#include "engine/engine.h"

namespace engine {

void AudioSystem::applyMusic() { service_->setMusicDuck(musicOn_ ? (ducked_ ? 0.2f : 1.0f) : 0.0f); }

void AudioSystem::setMusicOn(bool on) {
    musicOn_ = on;
    applyMusic();
}

void AudioSystem::setDucked(bool ducked) {
    ducked_ = ducked;
    applyMusic();
}

void AudioSystem::setSoundOn(bool on) {
    soundOn_ = on;
    service_->setEffectsVolume(on ? 1.0f : 0.0f);
}

void AudioSystem::playEffect(const std::string& clip, float volume) {
    if (soundOn_) service_->play(clip, volume, false);
}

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
    // Once voice_ is overwritten the earlier voice can no longer be stopped from here, and a
    // looping one would play on.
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
    // Sends the change at once instead of waiting for the frame's own update.
    lateUpdate();
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::lateUpdate() {
    // sentVolume_ starts at -1, so a source that has not played passes this test once and merely
    // records its volume.
    if (effectiveVolume() == sentVolume_) return;
    platform::AudioService* s = service();
    if (!s) return;
    sentVolume_ = effectiveVolume();
    if (music && musicStarted_) s->setMusicVolume(sentVolume_);
    else if (voice_) s->setVolume(voice_, sentVolume_);
}

} // namespace engine
