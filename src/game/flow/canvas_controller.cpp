/*
 * Connects a level's interface to the coin balance, the game-over event, the ads and the scene
 * changes. The event subscriptions last from onEnable() to onDisable(); start() launches a
 * coroutine that resets the shared run flags, finds the result panel and, a second later, requests
 * the ads. The buttons that leave the level all end in leaveTo(), while pause and resume only
 * switch a shared flag.
 */
#include "game/flow/canvas_controller.h"

#include <string>

#include "engine/engine.h"
#include "game/core/bounds.h"
#include "game/core/game_manager.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/player_data.h"
#include "game/core/preference_store.h"
#include "game/flow/ads.h"
#include "game/flow/game_complete_ui_panel.h"
#include "game/run/points_text.h"

namespace {
// The level being played, from 0. This screen's default is 1, unlike the result's.
std::int32_t selectedLevel() { return bounds::storedLevel("SelectedLevel", 1); }
} // namespace

GameCompleteUIPanel* CanvasController::gameCompleteUIPanel() const { return gameComplete.get(); }

void CanvasController::onEnable() {
    // Must come before the OnCoinChange() call below, which already uses haptics.
    haptics = &getOrAddHaptics(gameObject());
    // Called once by hand, so that the balance shows before any change is reported.
    OnCoinChange(PlayerData::Coins());
    PlayerData::ResigterOnCoinsChange(this, &CanvasController::OnCoinChange);
    GameManager::RegisterOnGameOver(this, &CanvasController::GameLoseOver);
}

void CanvasController::onDisable() {
    // Undoes both registrations with the same object and methods, so that a disabled screen gets
    // no events and enabling it again does not register it twice.
    PlayerData::DeResigterOnCoinsChange(this, &CanvasController::OnCoinChange);
    GameManager::DeRegisterOnGameOver(this, &CanvasController::GameLoseOver);
}

void CanvasController::start() { startRoutine(Start()); }

engine::Routine CanvasController::Start() {
    // These flags are static and outlast the scene, so a level opened after a pause or a loss has
    // to reset them.
    GameManager::isControllerOn = true;
    GameManager::isGameOver = false;
    if (CompletePanel) gameComplete = CompletePanel->get<GameCompleteUIPanel>();
    // Levels are stored from 0 but shown from 1: a stored 4 reads as 5.
    if (LevelText) LevelText->text = std::to_string(selectedLevel() + 1);
    flow::withAds("DestroyBanner", [](auto& ads) { ads.DestroyBanner(); });
    co_await engine::seconds(1);
    flow::withAds("LoadInterstitialAd", [](auto& ads) { ads.LoadInterstitialAd(); });
    flow::withAds("LoadRewardedVideoAd", [](auto& ads) { ads.LoadRewardedVideoAd(); });
    flow::withAds("ShowBannerAdBottom", [](auto& ads) { ads.ShowBannerAdBottom(); });
}

void CanvasController::OnCoinChange(std::int32_t) {
    if (haptics) haptics->SuccessButton();
    // The profile is the truth, whatever the event carried.
    if (coinTxt) coinTxt->text = formatGrouped(PlayerData::Coins());
}

void CanvasController::GameLoseOver() {
    // The panel is looked up in Start(), so a loss reported before that, or with no panel set, is
    // ignored.
    if (!gameComplete) return;
    // Set before the panel is activated, so that code run by the activation already sees the lost
    // form.
    gameComplete->isLose = true;
    gameComplete->gameObject().setActive(true);
}

void CanvasController::leaveTo(const char* scene) {
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene(scene);
}

void CanvasController::ReplayButton() {
    if (haptics) haptics->SuccessButton();
    leaveTo("Game");
}

void CanvasController::NextButton() {
    if (haptics) haptics->SuccessButton();
    // Not checked against the unlocked level: the result panel only offers it after a win.
    PreferenceStore::get().setInt("SelectedLevel", selectedLevel() + 1);
    // The new level has to be stored before this load, since this screen reads SelectedLevel again
    // when the level starts.
    leaveTo("Game");
}

void CanvasController::HomeButtonClick() {
    if (haptics) haptics->FailureButton();
    leaveTo("HomeScreen");
}

void CanvasController::BackButtonClick() {
    if (haptics) haptics->FailureButton();
    leaveTo("LevelSelection");
}

void CanvasController::PauseButtonClick() {
    if (haptics) haptics->SelectionButton();
    // Pausing here only clears the shared flag; this handler does not touch the engine's time.
    GameManager::isControllerOn = false;
}

void CanvasController::ResumeButtonClick() {
    if (haptics) haptics->SelectionButton();
    GameManager::isControllerOn = true;
}
