#include "game/run/level_manager.h"

#include <algorithm>
#include <cmath>

#include "game/core/bounds.h"
#include "game/core/game_manager.h"

std::int32_t LevelManager::Level() const { return bounds::storedLevel("Level", 0); }

void LevelManager::awake() {
    GameManager::isControllerOn = true;
    GameManager::isGameOver = false;
    const std::int32_t L = Level();
    GameManager::WinningThreshHold = bounds::saturatingMul(threshHoldPerLevel, L >= 1 ? L : 1);
    // The chance falls by half a step per level, in double precision, cut toward zero.
    const auto chance = static_cast<std::int32_t>(std::trunc(static_cast<double>(maxRichProbablity) - 0.5 * L));
    GameManager::probablity = std::clamp(chance, minRichProbablity, maxRichProbablity);
}
