/*
 * Turns the reminder that opened the game into a pending reward and books the next coin reminders.
 * While enabled, it listens to the checker's event; the string it receives goes through readData
 * into GameManager::currentReward and, when analytics is up, into an event name. Separately, the
 * start routine takes the scheduler from the checker and books the coin slots through it.
 */
#include "game/services/demo.h"

#include <charconv>
#include <vector>

#include "game/core/game_manager.h"
#include "game/services/analytics_sign_in_handler.h"
#include "game/services/notification_recive_checking.h"
#include "game/services/reminder_slots.h"
#include "platform/app_info.h"
#include "platform/log.h"

namespace {

// The loop runs one step past the last character so that the final part is closed too:
// "GiveCoin_200" gives "GiveCoin" and "200". An empty text still gives one empty part.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

std::string trimmed(const std::string& s) {
    const char* space = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

} // namespace

// The checker raises its event from its own start, so a subscription made after that misses the
// opening reminder.
void Demo::onEnable() { NotificationReciveChecking::NotificationReciveCheckingCallBack.add(this, &Demo::NotificationRecive); }

void Demo::onDisable() {
    NotificationReciveChecking::NotificationReciveCheckingCallBack.remove(this, &Demo::NotificationRecive);
}

void Demo::start() { startRoutine(Start()); }

engine::Routine Demo::Start() {
    // The checker's start sets NotificationSchedule and cancels ids 0 to 4. Without the wait, the
    // reference could still be unset, or the new reminders could be cancelled straight away.
    co_await engine::seconds(1);
    notificationSchedule = NotificationReciveChecking::Instance()->NotificationSchedule;
    if (!notificationSchedule) {
        platform::log::error("Demo: the notification object has no NotificationSchedule; no coin reminders");
        co_return;
    }
    for (const ReminderSlot& slot : reminderSlots::coin()) {
        notificationSchedule->ScheduleNotification(platform::kAppDisplayName, slot.text, slot.badge, slot.delay,
                                                   slot.data, slot.id, TimeFrame::Hours);
    }
}

Demo::Pay Demo::readData(const std::string& data) {
    Pay pay;
    const std::vector<std::string> parts = split(data, '_');
    // split returns at least one part, so parts[0] exists even for empty data.
    if (parts[0] != "GiveCoin") return pay;
    pay.promisesCoins = true;
    std::int32_t amount = 0;
    const std::string number = parts.size() > 1 ? parts[1] : std::string();
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), amount);
    // The number must be used up to its last character and fit 32 bits: "200" pays 200, while
    // "200x" and "99999999999" leave coins unset.
    if (!number.empty() && ec == std::errc() && end == number.data() + number.size()) pay.coins = amount;
    return pay;
}

void Demo::NotificationRecive(std::string data) {
    const Pay pay = readData(data);
    if (pay.coins) {
        GameManager::currentReward = *pay.coins;
    } else if (pay.promisesCoins) {
        platform::log::warn("Reminder data \"", data, "\" carries no coin amount; nothing is paid");
    }
    if (AnalyticsSignInHandler::isInitialize) AnalyticsSignInHandler::LogEvent("Notification_OPen_" + trimmed(data));
}
