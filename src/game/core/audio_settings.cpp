/*
 * Reads both switches from PlayerData afresh on each apply() call and pushes them to the
 * AudioSystem; awake() is one caller.
 */
#include "game/core/audio_settings.h"

#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "game/core/player_data.h"

void AudioSettings::apply(engine::Engine& engine) {
    auto* audio = engine.system<engine::AudioSystem>();
    if (!audio) return;
    audio->setMusicOn(PlayerData::isMusicOn());
    audio->setSoundOn(PlayerData::isSoundOn());
}

void AudioSettings::awake() { apply(engine()); }
