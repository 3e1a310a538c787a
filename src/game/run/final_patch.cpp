/*
 * Listens for the win only while enabled; onDisable must remove the same handler that onEnable
 * registered.
 */
#include "game/run/final_patch.h"

#include "game/core/game_manager.h"

void FinalPatch::onEnable() { GameManager::RegisterOnGameWin(this, &FinalPatch::GameWin); }

void FinalPatch::onDisable() { GameManager::DeRegisterOnGameWin(this, &FinalPatch::GameWin); }

void FinalPatch::GameWin() {
    for (auto& effect : winParticles) {
        if (effect) effect->play();
    }
}
