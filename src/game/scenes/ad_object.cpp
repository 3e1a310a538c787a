// The persistent ad object of the first scene: the ad facade with its ads
// wrapper, the remote-settings downloader and the background music (under the
// player's stored switches), and the analytics sign-in beside it. The facade's first uses mark the object to
// survive loads, so every later scene finds it.
#include "engine/render/audio_source.h"
#include "game/core/audio_settings.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_manager.h"
#include "game/services/analytics_sign_in_handler.h"

namespace scenes {

engine::GameObject& buildAdObject(engine::Engine& e) {
    using namespace CoustomAdsScriptsByQZ;
    auto& ads = e.create("AdManager");
    auto& music = ads.add<engine::AudioSource>();
    music.clip = "music";
    music.loop = true;
    music.music = true;
    music.playOnAwake = true;
    music.volume = 0.25f;
    ads.add<AudioSettings>(); // the player's music and sound switches, from the first note

    auto& manager = ads.add<AdManager>();
    manager.isTestMode = false;
    manager.canUseRewardedVideo = true;
    manager.networkId = "5123456";
    manager.networkId_IOs = "5123457";
    manager.BgSound = &music;
    ads.add<networkAds>();
    ads.add<FileDownloader>();

    e.create("AnalyticsSignInHandler").add<AnalyticsSignInHandler>();
    return ads;
}

} // namespace scenes
