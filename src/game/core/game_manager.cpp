/*
 * Gives the wealth tiers their text names and puts the shared run state back to its starting
 * values.
 */
#include "game/core/game_manager.h"

const char* welthStatusName(welthStatus s) {
    switch (s) {
    case welthStatus::Poor: return "Poor";
    case welthStatus::BelowNormal: return "BelowNormal";
    case welthStatus::Normal: return "Normal";
    case welthStatus::BelewRich: return "BelewRich";
    case welthStatus::Rich: return "Rich";
    case welthStatus::Business: return "Business";
    case welthStatus::Bling: return "Bling";
    }
    // Reached only by a value outside the listed tiers.
    return "?";
}

void GameManager::resetForTests() {
    currentReward = 0;
    isControllerOn = false;
    CurrentMoney = 0;
    JsonData.reset();
    isGameOver = false;
    probablity = 0;
    amountPerItem = 50;
    // The leading :: picks the enum, because inside the class the plain name means the field.
    welthStatus = ::welthStatus::Poor;
    OnGameOver.clear();
    OnGameWin.clear();
    WinningThreshHold = 0;
}
