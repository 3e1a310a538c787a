/*
 * Plays clips by name through an SDL device whose callback pulls samples from the mixer. open()
 * fills clips_ with PCM at the device's rate, adds clips queued earlier, starts music asked for
 * meanwhile and then sets the device running or paused. Before that play() gives 0, while clips,
 * music, volumes and the pause state are remembered.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"

namespace platform::sdl {

namespace {
constexpr int kChannels = 16; // the music's and fifteen for effects
constexpr int kRate = 44100;
constexpr int kFramesPerCallback = 1024;
} // namespace

SdlAudio::SdlAudio() : mixer_(kChannels) {}

SdlAudio::~SdlAudio() {
    // Closing waits for a running callback, so the mixer outlives every use of it.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (triedOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL calls this from its audio thread whenever it needs samples, with self as the userdata given
// in open(). A stereo frame takes 2 * 2 = 4 bytes, so a buffer of 1024 frames arrives as 4096
// bytes.
void SdlAudio::fill(void* self, std::uint8_t* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
    static_cast<SdlAudio*>(self)->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

// Makes one attempt: a later call returns the first result without trying again.
bool SdlAudio::open() {
    if (triedOpen_) return open_;
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no sound device (", SDL_GetError(), "); the game plays silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kFramesPerCallback;
    want.callback = fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always writes 16-bit stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log::warn("audio: cannot open the sound device (", SDL_GetError(), "); the game plays silently");
        return false;
    }
    deviceRate_ = have.freq;
    // Set before playMusic() below, which returns early while this is false.
    open_ = true;
    log::debug("audio: ", deviceRate_, " Hz, ", static_cast<int>(have.channels), " channels, driver ",
               SDL_GetCurrentAudioDriver());

    for (const std::string& name : gameClipNames()) {
        if (!clips_.count(name)) load(synthesizeGameClip(name, deviceRate_));
    }
    // Queued clips go in after the built-in ones, so a queued clip replaces a built-in one of the
    // same name.
    for (const AudioClip& clip : pending_) load(clip);
    pending_.clear();
    pending_.shrink_to_fit();
    if (musicWanted_) playMusic(musicClip_, musicVolume_);
    // SDL opens a device paused, so the callback first runs after this call, with the clips in
    // place, unless setPaused(true) came earlier.
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

void SdlAudio::load(const AudioClip& clip) {
    PcmBuffer pcm = makePcm(clip, deviceRate_);
    if (!pcm) return;
    PcmBuffer& slot = clips_[clip.name];
    // slot must still hold the old buffer here, since the mixer calls below use it to tell which
    // sounds are affected.
    if (slot) {
        // Effects on the old samples stop; music on them goes on with the new ones.
        mixer_.stopEffectsOf(slot);
        if (mixer_.music() == slot) mixer_.playMusic(pcm, musicVolume_ * musicDuck_);
    }
    slot = std::move(pcm);
}

void SdlAudio::addClip(AudioClip clip) {
    if (open_) load(clip);
    else pending_.push_back(std::move(clip));
}

// Built-in names count even before open() has synthesised them, and so do queued clips.
bool SdlAudio::hasClip(const std::string& name) const {
    if (clips_.count(name)) return true;
    if (std::find(gameClipNames().begin(), gameClipNames().end(), name) != gameClipNames().end()) return true;
    return std::any_of(pending_.begin(), pending_.end(), [&](const AudioClip& c) { return c.name == name; });
}

VoiceId SdlAudio::play(const std::string& clip, float volume, bool loop) {
    if (!open_) return 0;
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        log::debug("audio: no clip named \"", clip, "\"");
        return 0;
    }
    return mixer_.play(it->second, volume * effectsGain_, loop); // 0 when every channel is busy
}

void SdlAudio::stop(VoiceId voice) { mixer_.stop(voice); }

void SdlAudio::setVolume(VoiceId voice, float volume) { mixer_.setVolume(voice, volume * effectsGain_); }

bool SdlAudio::isPlaying(VoiceId voice) const { return mixer_.isPlaying(voice); }

void SdlAudio::playMusic(const std::string& clip, float volume) {
    musicClip_ = clip;
    musicVolume_ = volume;
    musicWanted_ = true;
    if (!open_) return;
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        log::debug("audio: no music clip named \"", clip, "\"");
        return;
    }
    mixer_.playMusic(it->second, volume * musicDuck_);
}

void SdlAudio::stopMusic() {
    musicWanted_ = false;
    mixer_.stopMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    mixer_.setMusicVolume(volume * musicDuck_);
}

void SdlAudio::setMusicDuck(float gain) {
    musicDuck_ = gain;
    mixer_.setMusicVolume(musicVolume_ * musicDuck_);
}

void SdlAudio::setPaused(bool paused) {
    paused_ = paused;
    if (open_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

// Until the device opens, the answer is whether music has been asked for.
bool SdlAudio::musicPlaying() const { return open_ ? mixer_.musicPlaying() : musicWanted_; }

} // namespace platform::sdl
