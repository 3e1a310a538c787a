/*
 * Maps each profile property onto one fixed key of the installed preference store, through typed
 * Get and Set helpers. Setters that announce a change write first and raise the event afterwards,
 * so a handler that reads the profile finds the new value. A timestamp is spread over six keys
 * built from one base key. Access goes through PreferenceStore::get(), which throws when no store
 * is installed, so no property works before that step.
 */
#include "game/core/player_data.h"

#include "game/core/game_constants.h"
#include "game/core/preference_store.h"

namespace {

// "spin" with "_min" gives "spin_min". SetTime and GetTime must use the same suffixes, or a saved
// field reads back as 0.
std::string derived(std::string_view key, const char* suffix) {
    std::string out(key);
    out += suffix;
    return out;
}

} // namespace

std::int32_t PlayerData::GetInt(std::string_view key, std::int32_t defaultValue) {
    return PreferenceStore::get().getInt(key, defaultValue);
}
void PlayerData::SetInt(std::string_view key, std::int32_t value) { PreferenceStore::get().setInt(key, value); }
std::string PlayerData::GetString(std::string_view key, std::string_view defaultValue) {
    return PreferenceStore::get().getString(key, defaultValue);
}
void PlayerData::SetString(std::string_view key, std::string_view value) { PreferenceStore::get().setString(key, value); }
float PlayerData::GetFloat(std::string_view key) { return PreferenceStore::get().getFloat(key, 0.0f); }
void PlayerData::SetFloat(std::string_view key, float value) { PreferenceStore::get().setFloat(key, value); }

std::string PlayerData::PlayerName() { return GetString("name", ""); }
void PlayerData::PlayerName(std::string_view value) { SetString("name", value); }

// Only 0 reads as on, so a profile without this key has haptics on. The setter inverts in the same
// way; change both together, or saved choices flip.
bool PlayerData::isHapticsOn() { return GetInt("isHapticsOn", 0) == 0; }
void PlayerData::isHapticsOn(bool value) { SetInt("isHapticsOn", value ? 0 : 1); }

bool PlayerData::isMusicOn() { return GetInt("isMusicOn", 1) != 0; }
void PlayerData::isMusicOn(bool value) { SetInt("isMusicOn", value ? 1 : 0); }

bool PlayerData::isSoundOn() { return GetInt("isSoundOn", 1) != 0; }
void PlayerData::isSoundOn(bool value) { SetInt("isSoundOn", value ? 1 : 0); }

std::int32_t PlayerData::Coins() { return GetInt("coins", 0); }
void PlayerData::Coins(std::int32_t value) {
    SetInt("coins", value);
    // Raised on every write, even one that leaves the balance as it was, and with the value read
    // back from the store.
    if (!OnCoinsChange.empty()) OnCoinsChange.raise(Coins());
}

std::int32_t PlayerData::Spins() { return GetInt("spins", 0); }
void PlayerData::Spins(std::int32_t value) {
    SetInt("spins", value);
    if (!OnSpinsChange.empty()) OnSpinsChange.raise(Spins());
}

std::int32_t PlayerData::AvilableDailyReward() { return GetInt("AvilableDailyReward", 0); }
void PlayerData::AvilableDailyReward(std::int32_t value) { SetInt("AvilableDailyReward", value); }

std::int32_t PlayerData::selectedSkin() { return GetInt("_selectedSkin", 0); }
void PlayerData::selectedSkin(std::int32_t value) {
    SetInt("_selectedSkin", value);
    if (!OnSelectedBallChange.empty()) OnSelectedBallChange.raise();
}

float PlayerData::Bounciness() { return GetFloat("Bounciness"); }
void PlayerData::Bounciness(float value) { SetFloat("Bounciness", value); }

float PlayerData::weight() { return GetFloat("weight"); }
void PlayerData::weight(float value) { SetFloat("weight", value); }

std::int32_t PlayerData::IsSpinsNotFirstTime() { return GetInt(GameConstants::spinFirstTime, 0); }
void PlayerData::IsSpinsNotFirstTime(std::int32_t value) { SetInt(GameConstants::spinFirstTime, value); }

std::int32_t PlayerData::IsDailyNotFirstTime() { return GetInt("DailyRewardFirst", 0); }
void PlayerData::IsDailyNotFirstTime(std::int32_t value) { SetInt("DailyRewardFirst", value); }

bool PlayerData::isItemBaughted(std::string_view key) { return GetInt(key, 0) == 1; }
// Item keys share the store with the profile's own keys, so an item must not be named like one of
// them: "coins" here would set the balance to 1.
void PlayerData::setItemBaughted(std::string_view key) { SetInt(key, 1); }

void PlayerData::SetTime(std::string_view key, const CustomTime& time) {
    // The six strings need names because fields holds only views of them; temporaries would be
    // gone before setInts reads them.
    const std::string date = derived(key, "_date"), min = derived(key, "_min"), year = derived(key, "_year"),
                      hour = derived(key, "_hour"), month = derived(key, "_month"), seconds = derived(key, "_seconds");
    // One write for all six, so that a crash never leaves half a timestamp behind.
    const std::pair<std::string_view, std::int32_t> fields[] = {
        {date, time.date}, {min, time.min}, {year, time.year}, {hour, time.hour}, {month, time.month}, {seconds, time.seconds},
    };
    PreferenceStore::get().setInts(fields);
}

CustomTime PlayerData::GetTime(std::string_view key) {
    const std::int32_t year = GetInt(derived(key, "_year"), 0);
    const std::int32_t month = GetInt(derived(key, "_month"), 0);
    const std::int32_t date = GetInt(derived(key, "_date"), 0);
    const std::int32_t hour = GetInt(derived(key, "_hour"), 0);
    const std::int32_t min = GetInt(derived(key, "_min"), 0);
    const std::int32_t seconds = GetInt(derived(key, "_seconds"), 0);
    // All six arguments are int32, so a swapped pair would compile unnoticed; the order is year,
    // month, date, hour, min, seconds.
    return CustomTime(year, month, date, hour, min, seconds);
}
