/*
 * Helpers without state of their own: they reach the reminder service through its shared instance
 * and the timestamps through PlayerData. Cancelling needs only that instance, while scheduling
 * also needs the service it refers to.
 */
#include "game/meta/timed_rewards.h"

#include "game/core/player_data.h"
#include "game/core/time_manager.h"
#include "game/services/analytics_sign_in_handler.h"
#include "game/services/notification_recive_checking.h"
#include "platform/app_info.h"
#include "platform/log.h"

namespace timedRewards {

void cancelReminders(std::span<const ReminderSlot> slots) {
    NotificationReciveChecking* checker = NotificationReciveChecking::Instance().get();
    if (!checker) return;
    for (const ReminderSlot& s : slots)
        checker->RemoveNotification(s.id);
}

void scheduleReminders(std::span<const ReminderSlot> slots) {
    NotificationReciveChecking* checker = NotificationReciveChecking::Instance().get();
    if (!checker || !checker->NotificationSchedule) return;
    // A failure of the service ends the batch there, leaving the later reminders unscheduled.
    for (const ReminderSlot& s : slots)
        checker->NotificationSchedule->ScheduleNotification(platform::kAppDisplayName, s.text, s.badge,
                                                            s.delay, s.data, s.id, s.unit);
}

void logTrimmed(std::string_view eventLog) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = eventLog.find_first_not_of(space);
    // Text that is empty or all white space logs nothing. Past this check the backward search must
    // succeed too, so the length is at least 1: two spaces, "Enter" and a space give first 2, last
    // 6 and length 5.
    if (first == std::string_view::npos) return;
    const auto last = eventLog.find_last_not_of(space);
    AnalyticsSignInHandler::LogEvent(std::string(eventLog.substr(first, last - first + 1)));
}

engine::TextLabel* firstChildLabel(engine::GameObject* holder) {
    // A missing holder, a missing first child and a child without a label all end in null, so
    // callers need a single check.
    engine::GameObject* first = holder ? holder->child(0) : nullptr;
    return first ? first->get<engine::TextLabel>() : nullptr;
}

void seedDamagedTimestamp(const std::string& key) {
    // A valid timestamp is left alone, since rewriting it would throw away the waiting time
    // already earned.
    if (TimeManager::IsValid(PlayerData::GetTime(key))) return;
    platform::log::warn("the stored time \"", key, "\" is empty or damaged; its wait starts again from now");
    PlayerData::SetTime(key, TimeManager::GetCurrentTime());
}

} // namespace timedRewards
