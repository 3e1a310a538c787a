/*
 * Keeps the last coin balance seen and plays the coin clip when a newly announced one is higher.
 * Construction already reads the profile, so a preference store must be in place before install()
 * first adds the system.
 */
#include "game/core/game_sounds.h"

#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "game/core/player_data.h"

GameSounds::GameSounds(engine::Engine& engine) : engine_(engine), coins_(PlayerData::Coins()) {
    PlayerData::ResigterOnCoinsChange(PlayerData::CountHandler::bind(this, &GameSounds::coinsChanged));
}

GameSounds::~GameSounds() {
    PlayerData::DeResigterOnCoinsChange(PlayerData::CountHandler::bind(this, &GameSounds::coinsChanged));
}

GameSounds& GameSounds::install(engine::Engine& engine) {
    if (GameSounds* s = engine.system<GameSounds>()) return *s;
    return engine.addSystem<GameSounds>(engine);
}

void GameSounds::play(engine::Engine& engine, const char* clip, float volume) {
    if (auto* audio = engine.system<engine::AudioSystem>()) audio->playEffect(clip, volume);
}

void GameSounds::coinsChanged(std::int32_t coins) {
    // The first change seen has nothing to compare with: only a rise after it rings.
    if (coins_ && coins > *coins_) play(engine_, "coin", 0.8f);
    // Stored after a fall as well: 100 to 40 is silent, then 40 to 60 rings.
    coins_ = coins;
}
