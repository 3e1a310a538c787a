#pragma once
// Demo: the game's receiver of the reminder that opened it, and the scheduler
// of the coin reminders. It subscribes when activated (before the checker
// starts, as both are in the first scene), and one second after it starts it
// schedules the coin reminders 0..4 again, 20 to 100 hours ahead, so that they
// only fire while the game stays closed.
//
// An opening "GiveCoin_<amount>" leaves the amount in currentReward for the
// daily reward; every opening data string is reported to analytics as
// "Notification_OPen_" + data when analytics is up by then.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/services/notification_schedule.h"

class Demo : public engine::Component {
public:
    engine::Ref<NotificationSchedule> notificationSchedule; ///< set by the start routine

    /// What an opening reminder's data string pays: `promisesCoins` when it is a "GiveCoin" one, and
    /// `coins` only when its amount is a whole 32-bit number (a damaged schedule could hold anything).
    struct Pay {
        bool promisesCoins = false;
        std::optional<std::int32_t> coins;
    };
    static Pay readData(const std::string& data);

    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    engine::Routine Start();
    void NotificationRecive(std::string data);
};
