#pragma once
// PlayerData: the player's persistent profile, straight over the preference
// store. It keeps no copy: every read asks the store and every write goes to
// it, so two screens never disagree. Coins, spins and the selected skin
// announce their changes, so that whatever screen is open can refresh.
//
// Properties are function pairs: PlayerData::Coins() reads, PlayerData::Coins(v) writes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "game/core/custom_time.h"

class PlayerData {
public:
    PlayerData() = delete;

    using CountHandler = engine::Callback<std::int32_t>;
    using Handler = engine::Callback<>;

    // ---- properties (key, default on read) ----
    /// "name", "" (no screen uses it).
    static std::string PlayerName();
    static void PlayerName(std::string_view value);
    /// "isHapticsOn", stored inverted: 0 = on (the default), 1 = off.
    static bool isHapticsOn();
    static void isHapticsOn(bool value);
    /// "isMusicOn", 1 = on (the default), 0 = off.
    static bool isMusicOn();
    static void isMusicOn(bool value);
    /// "isSoundOn", 1 = on (the default), 0 = off: the sound effects.
    static bool isSoundOn();
    static void isSoundOn(bool value);
    /// "coins", 0; any int32 is stored unchanged. Writing raises OnCoinsChange.
    static std::int32_t Coins();
    static void Coins(std::int32_t value);
    /// "spins", 0. Writing raises OnSpinsChange.
    static std::int32_t Spins();
    static void Spins(std::int32_t value);
    /// "AvilableDailyReward", 0.
    static std::int32_t AvilableDailyReward();
    static void AvilableDailyReward(std::int32_t value);
    /// "_selectedSkin", 0. Writing raises OnSelectedBallChange, even with the same index.
    static std::int32_t selectedSkin();
    static void selectedSkin(std::int32_t value);
    /// "Bounciness", 0.0.
    static float Bounciness();
    static void Bounciness(float value);
    /// "weight", 0.0.
    static float weight();
    static void weight(float value);
    /// GameConstants::spinFirstTime ("spinFirstTime"), 0 until the spin screen was opened once.
    static std::int32_t IsSpinsNotFirstTime();
    static void IsSpinsNotFirstTime(std::int32_t value);
    /// "DailyRewardFirst", 0 until the daily reward screen was opened once.
    static std::int32_t IsDailyNotFirstTime();
    static void IsDailyNotFirstTime(std::int32_t value);

    // ---- bought flags ----
    /// True exactly when the int32 under key is 1.
    static bool isItemBaughted(std::string_view key);
    static void setItemBaughted(std::string_view key);

    // ---- timestamps: six int32 keys key+"_date", "_min", "_year", "_hour", "_month", "_seconds" ----
    static void SetTime(std::string_view key, const CustomTime& time);
    /// A key never written reads as the empty timestamp (all zeros).
    static CustomTime GetTime(std::string_view key);

    // ---- change events ----
    static inline engine::Event<std::int32_t> OnCoinsChange;
    static inline engine::Event<std::int32_t> OnSpinsChange;
    static inline engine::Event<> OnSelectedBallChange;

    static void ResigterOnCoinsChange(const CountHandler& h) { OnCoinsChange.add(h); }
    static void DeResigterOnCoinsChange(const CountHandler& h) { OnCoinsChange.remove(h); }
    static void ResigterOnSpinsChange(const CountHandler& h) { OnSpinsChange.add(h); }
    static void DeResigterOnSpinsChange(const CountHandler& h) { OnSpinsChange.remove(h); }
    static void ResigterOnSelectedBallChange(const Handler& h) { OnSelectedBallChange.add(h); }
    static void DeResigterOnSelectedBallChange(const Handler& h) { OnSelectedBallChange.remove(h); }
    template <class T> static void ResigterOnCoinsChange(T* o, void (T::*m)(std::int32_t)) { OnCoinsChange.add(o, m); }
    template <class T> static void DeResigterOnCoinsChange(T* o, void (T::*m)(std::int32_t)) { OnCoinsChange.remove(o, m); }
    template <class T> static void ResigterOnSpinsChange(T* o, void (T::*m)(std::int32_t)) { OnSpinsChange.add(o, m); }
    template <class T> static void DeResigterOnSpinsChange(T* o, void (T::*m)(std::int32_t)) { OnSpinsChange.remove(o, m); }
    template <class T> static void ResigterOnSelectedBallChange(T* o, void (T::*m)()) { OnSelectedBallChange.add(o, m); }
    template <class T> static void DeResigterOnSelectedBallChange(T* o, void (T::*m)()) { OnSelectedBallChange.remove(o, m); }

private:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static float GetFloat(std::string_view key);
    static void SetFloat(std::string_view key, float value);
};
