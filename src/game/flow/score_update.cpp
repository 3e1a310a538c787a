/*
 * Closes a won run in two steps. CompleteWin, subscribed to the game-win event while the component
 * is enabled, fills in the score, reward and stars at once. The delayed LevelComplete then unlocks
 * and opens the panel, so the reward is already set when the panel appears.
 */
#include "game/flow/score_update.h"

#include <string>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_complete_ui_panel.h"
#include "game/run/points_text.h"
#include "game/services/analytics_sign_in_handler.h"

void ScoreUpdate::onEnable() { GameManager::RegisterOnGameWin(this, &ScoreUpdate::CompleteWin); }
void ScoreUpdate::onDisable() { GameManager::DeRegisterOnGameWin(this, &ScoreUpdate::CompleteWin); }

std::int32_t ScoreUpdate::starsFor(::welthStatus tier) {
    switch (tier) {
    case welthStatus::Business:
    case welthStatus::Bling: return 2;
    case welthStatus::Normal:
    case welthStatus::BelewRich:
    case welthStatus::Rich: return 1;
    default: return 0;
    }
}

std::int32_t ScoreUpdate::rewardFor(std::int32_t score) {
    // The fifth is cut, not rounded: 128 gives 25.6, so 25 is added and 153 coins are paid.
    return score + static_cast<std::int32_t>(static_cast<float>(score) * 0.2f);
}

void ScoreUpdate::CompleteWin() {
    const std::int32_t score = GameManager::CurrentMoney;
    platform::Preferences& prefs = PreferenceStore::get();
    if (cc) {
        cc->score = score;
        if (cc->scoreText) cc->scoreText->text = std::to_string(score);
        if (cc->LevelPanelscoreText) cc->LevelPanelscoreText->text = "Score : " + formatGrouped(score);
        GameCompleteUIPanel* panel = cc->gameCompleteUIPanel();
        // Falls back to the component on CompletePanel, so the reward arrives through either
        // reference.
        if (!panel && cc->CompletePanel) panel = cc->CompletePanel->get<GameCompleteUIPanel>();
        if (panel) panel->SetReward(rewardFor(score));
    }
    invoke(&ScoreUpdate::LevelComplete, 3.0f);
    // The latest win decides the stars, even when an earlier one earned more.
    const std::int32_t level = prefs.getInt("SelectedLevel", 0);
    const std::int32_t stars = starsFor(GameManager::welthStatus);
    prefs.setInt("levelStars" + std::to_string(level), stars);
    // Every slot is coloured, not just the lit ones, so nothing from an earlier win stays lit: 1
    // star lights slot 0 and dims the rest.
    for (std::size_t i = 0; i < resultStars.size(); ++i) {
        if (resultStars[i]) resultStars[i]->color = static_cast<std::int32_t>(i) < stars ? litStar : unlitStar;
    }
}

void ScoreUpdate::LevelComplete() {
    platform::Preferences& prefs = PreferenceStore::get();
    const std::int32_t unlocked = prefs.getInt("Level", 0);
    // Replaying a cleared level leaves progress alone: with 5 stored, winning level 3 changes
    // nothing, while winning level 5 stores 6.
    if (prefs.getInt("SelectedLevel", 0) >= unlocked) prefs.setInt("Level", unlocked + 1);
    if (cc && cc->CompletePanel) cc->CompletePanel->setActive(true);
    GameManager::isControllerOn = false;
    AnalyticsSignInHandler::LogEvent("GamePlay_Complete");
}
