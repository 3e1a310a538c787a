/*
 * Applies both volumes on every enable; the music's goes through AdManager, which ignores it
 * without a BgSound.
 */
#include "game/services/audio_volume_handler.h"

#include "engine/render/audio_source.h"
#include "game/services/ad_manager.h"

void AudioVolumeHandler::onEnable() {
    for (engine::AudioSource* source : gameObject().getAllInChildren<engine::AudioSource>(true)) source->setVolume(Volume);
    CoustomAdsScriptsByQZ::AdManager::Instance()->SetSoundVolume(BgVolume);
}
