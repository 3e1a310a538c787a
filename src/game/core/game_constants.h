#pragma once
// Keys and amounts shared by the timed-reward screens and the profile.
#include <cstdint>
#include <string>

class GameConstants {
public:
    GameConstants() = delete;
    static inline const std::string spinTimeKey = "SpinTime";                ///< base key of the free-spin wait
    static inline const std::string DailyRewardTimeKey = "DailyRewardTime";  ///< base key of the daily-reward wait
    static inline const std::string spinFirstTime = "spinFirstTime";         ///< key of IsSpinsNotFirstTime
    static inline const std::int32_t totalSpins = 5;                         ///< a full stock of spins
};
