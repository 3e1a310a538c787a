/*
 * Pairs each scene name with the function that builds it, so a new scene needs both a builder
 * declared in scenes.h and a line here, under the exact name the game loads it with.
 */
#include "game/scenes/scenes.h"

namespace scenes {

void registerAll(engine::Engine& engine) {
    engine.registerScene(kFirstScene, buildSplash);
    engine.registerScene("Sandbox", buildSandbox);
    engine.registerScene("TweenTest", buildTweenTest);
    engine.registerScene("Game", buildGame);
    engine.registerScene("HomeScreen", buildHomeScreen);
    engine.registerScene("pp", buildPrivacyPolicy);
    engine.registerScene("LevelSelection", buildLevelSelection);
    engine.registerScene("Spin", buildSpin);
    engine.registerScene("DailyReward", buildDailyReward);
    engine.registerScene("SkinSelection", buildSkinSelection);
    engine.registerScene("RewardedVideo", buildRewardedVideo);
}

} // namespace scenes
