/*
 * Builds a reminder from the caller's values and hands it to the reminder service. The public
 * method forwards to the private one, which registers the channel, fills in the reminder, turns
 * the delay into a local fire time and schedules it. Without a service the request is logged and
 * dropped.
 */
#include "game/services/notification_schedule.h"

#include <chrono>
#include <optional>

#include "engine/engine.h"
#include "game/services/notifications_system.h"
#include "platform/log.h"

namespace {

using namespace platform::notify;

// The id must stay equal to the channelId set on each reminder below, as that is what ties a
// reminder to this channel.
Channel gameChannel() {
    Channel c;
    c.id = "channel_id";
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = Importance::High;
    c.canBypassDnd = false;
    c.canShowBadge = true;
    c.enableLights = true;
    c.enableVibration = true; // with the service's default pattern
    c.lockScreenVisibility = LockScreenVisibility::Public;
    return c;
}

} // namespace

void NotificationSchedule::ScheduleNotification(std::string title, std::string massage, int badge, int hoursToFire,
                                                std::string data, int Identifire, TimeFrame timeFrame) {
    Schedule_Notification(std::move(title), std::move(massage), badge, hoursToFire, std::move(data), Identifire,
                          timeFrame);
}

void NotificationSchedule::Schedule_Notification(std::string title, std::string massage, int badge, int hoursToFire,
                                                 std::string data, int Identifire, TimeFrame timeFrame) {
    NotificationService* service = NotificationsSystem::of(engine());
    if (!service) {
        platform::log::debug("Reminders are off; reminder ", Identifire, " is not scheduled");
        return;
    }
    service->registerChannel(gameChannel());

    Reminder reminder;
    reminder.id = Identifire;
    reminder.channelId = "channel_id";
    // Title and text are copied because the log line at the end still reads them; data is not
    // needed again and is moved.
    reminder.title = title;
    reminder.text = massage;
    reminder.badge = badge;
    reminder.data = std::move(data);

    // Stays empty when timeFrame holds a value outside the three units, which the check below
    // turns into an exception. Otherwise 20 with Hours gives 72000 seconds and 90 with Min gives
    // 5400.
    std::optional<std::chrono::seconds> delay;
    switch (timeFrame) {
    case TimeFrame::Sec: delay = std::chrono::seconds(hoursToFire); break;
    case TimeFrame::Min: delay = std::chrono::minutes(hoursToFire); break;
    case TimeFrame::Hours: delay = std::chrono::hours(hoursToFire); break;
    }
    // Thrown before schedule is called, so this reminder is not booked, though the channel is
    // already registered. In a loop such as Demo's, the remaining slots are not reached.
    if (!delay)
        throw NotifyError("Reminder " + std::to_string(Identifire) + " has no fire time (unit " +
                          std::to_string(static_cast<int>(timeFrame)) + " is not hours, minutes or seconds)");
    // The delay is added to the engine clock's current time first, and only the sum is converted
    // to local time.
    reminder.fire = platform::toLocal(engine().clock().now() + *delay);

    service->schedule(reminder);
    platform::log::debug("Notification schedule ", title, massage, hoursToFire);
}
