#pragma once
// GameManager: the state of the level being played, shared by the level's
// components, and the two end-of-run events. Plain static values: they live for
// the whole process and only their named writers change them.
#include <cstdint>
#include <memory>

#include "engine/event.h"
#include "game/core/welth_status.h"

namespace houseAds {
struct parseJSON;
}

class GameManager {
public:
    GameManager() = delete;

    using Handler = engine::Callback<>;

    static inline std::int32_t currentReward = 0;   ///< coins carried by the notification that opened the game
    static inline bool isControllerOn = false;      ///< the player's input moves the character
    static inline std::int32_t CurrentMoney = 0;    ///< meter points after the last contact
    static inline std::shared_ptr<houseAds::parseJSON> JsonData; ///< house-ads list, downloaded once per process
    static inline bool isGameOver = false;          ///< the run has ended (won or lost)
    static inline std::int32_t probablity = 0;      ///< chance of a rich item, 0..9
    static inline std::int32_t amountPerItem = 50;  ///< points of one rich or poor contact
    static inline ::welthStatus welthStatus = ::welthStatus::Poor; ///< the player's tier in this level
    static inline engine::Event<> OnGameOver;
    static inline engine::Event<> OnGameWin;
    static inline std::int32_t WinningThreshHold = 0; ///< points at which the meter is full

    static void RegisterOnGameOver(const Handler& h) { OnGameOver.add(h); }
    static void DeRegisterOnGameOver(const Handler& h) { OnGameOver.remove(h); }
    static void RegisterOnGameWin(const Handler& h) { OnGameWin.add(h); }
    static void DeRegisterOnGameWin(const Handler& h) { OnGameWin.remove(h); }
    template <class T> static void RegisterOnGameOver(T* o, void (T::*m)()) { OnGameOver.add(o, m); }
    template <class T> static void DeRegisterOnGameOver(T* o, void (T::*m)()) { OnGameOver.remove(o, m); }
    template <class T> static void RegisterOnGameWin(T* o, void (T::*m)()) { OnGameWin.add(o, m); }
    template <class T> static void DeRegisterOnGameWin(T* o, void (T::*m)()) { OnGameWin.remove(o, m); }

    /// Raises OnGameOver (the game-over routine does, 5 s after the points fell below zero).
    static void CallGameOver() { OnGameOver.raise(); }
    /// Raises OnGameWin (the game-win routine does, 1 s after the finish).
    static void CallOnGameWin() { OnGameWin.raise(); }

    /// Puts every field back to its default (a fresh process; tests use it).
    static void resetForTests();
};
