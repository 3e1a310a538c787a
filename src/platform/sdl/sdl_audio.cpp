#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace platform::sdl {

namespace {
constexpr int kChannels = 16;
constexpr int kMusicChannel = 0; // reserved: effects never take it
int mixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
} // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, c] : clips_) Mix_FreeChunk(c->chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (triedOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    if (triedOpen_) return open_;
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no sound device (", SDL_GetError(), "); the game plays silently");
        return false;
    }
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log::warn("audio: cannot open the sound device (", Mix_GetError(), "); the game plays silently");
        return false;
    }
    int channels = 0;
    Mix_QuerySpec(&deviceRate_, &deviceFormat_, &channels);
    deviceChannels_ = channels;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    channelVoice_.assign(kChannels, 0);
    open_ = true;
    log::debug("audio: ", deviceRate_, " Hz, ", deviceChannels_, " channels");

    for (const std::string& name : gameClipNames()) {
        if (!clips_.count(name)) load(synthesizeGameClip(name, deviceRate_));
    }
    for (const AudioClip& clip : pending_) load(clip);
    pending_.clear();
    if (musicWanted_) playMusic(musicClip_, musicVolume_);
    return true;
}

bool SdlAudio::load(const AudioClip& clip) {
    if (clip.samples.empty()) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, deviceFormat_, static_cast<Uint8>(deviceChannels_),
                          deviceRate_) < 0) {
        log::warn("audio: cannot convert clip \"", clip.name, "\": ", SDL_GetError());
        return false;
    }
    auto loaded = std::make_unique<Loaded>();
    const auto bytes = clip.samples.size() * sizeof(std::int16_t);
    cvt.len = static_cast<int>(bytes);
    loaded->pcm.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(loaded->pcm.data(), clip.samples.data(), bytes);
    if (cvt.needed) {
        cvt.buf = loaded->pcm.data();
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        loaded->pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    loaded->chunk = Mix_QuickLoad_RAW(loaded->pcm.data(), static_cast<Uint32>(loaded->pcm.size()));
    if (!loaded->chunk) return false;
    if (auto it = clips_.find(clip.name); it != clips_.end()) {
        Mix_HaltChannel(-1); // the old chunk may be playing
        Mix_FreeChunk(it->second->chunk);
    }
    clips_[clip.name] = std::move(loaded);
    return true;
}

void SdlAudio::addClip(AudioClip clip) {
    if (open_) load(clip);
    else pending_.push_back(std::move(clip));
}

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
    const int channel = Mix_PlayChannel(-1, it->second->chunk, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel is busy
    Mix_Volume(channel, mixVolume(volume));
    const VoiceId id = nextVoice_++;
    channelVoice_[static_cast<std::size_t>(channel)] = id;
    return id;
}

int SdlAudio::channelOf(VoiceId voice) const {
    if (!open_ || voice == 0) return -1;
    for (std::size_t c = 0; c < channelVoice_.size(); ++c) {
        if (channelVoice_[c] == voice) return static_cast<int>(c);
    }
    return -1;
}

void SdlAudio::stop(VoiceId voice) {
    if (const int c = channelOf(voice); c >= 0) Mix_HaltChannel(c);
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    if (const int c = channelOf(voice); c >= 0) Mix_Volume(c, mixVolume(volume));
}

bool SdlAudio::isPlaying(VoiceId voice) const {
    const int c = channelOf(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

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
    Mix_PlayChannel(kMusicChannel, it->second->chunk, -1);
    Mix_Volume(kMusicChannel, mixVolume(volume));
}

void SdlAudio::stopMusic() {
    musicWanted_ = false;
    if (open_) Mix_HaltChannel(kMusicChannel);
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_) Mix_Volume(kMusicChannel, mixVolume(volume));
}

bool SdlAudio::musicPlaying() const { return open_ ? Mix_Playing(kMusicChannel) != 0 : musicWanted_; }

} // namespace platform::sdl
