#pragma once
// Every scene of the game, by the name the game loads it with.
#include "engine/engine.h"
#include "game/content/art.h"

namespace scenes {

/// The scene the game starts with.
inline constexpr const char* kFirstScene = "Splash";

/// Registers every scene builder with the engine.
void registerAll(engine::Engine& engine);

// One builder per scene file.
void buildSplash(engine::Engine& e);
void buildSandbox(engine::Engine& e);

/// The ad object (facade, ads wrapper, settings downloader, music) and the analytics sign-in, for the first scene.
engine::GameObject& buildAdObject(engine::Engine& e);
/// The reminder checker with its scheduler (kept across loads) and the Demo receiver, for the first scene.
engine::GameObject& buildNotificationObject(engine::Engine& e);
void buildTweenTest(engine::Engine& e);
/// The level, its art and layouts from the assets the game runs with (content::shipped()).
void buildGame(engine::Engine& e);
/// The same from other assets.
void buildGameFrom(engine::Engine& e, const content::Content& assets);
void buildHomeScreen(engine::Engine& e);
void buildPrivacyPolicy(engine::Engine& e);
void buildLevelSelection(engine::Engine& e);
void buildSpin(engine::Engine& e);
void buildDailyReward(engine::Engine& e);
void buildSkinSelection(engine::Engine& e);
void buildRewardedVideo(engine::Engine& e);
/// The level's interface (HUD, pause and result panels) over the "Game" scene.
void buildGameHud(engine::Engine& e);

} // namespace scenes
