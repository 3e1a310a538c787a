#pragma once
// NotificationSchedule: schedules one reminder on the game's single channel,
// "channel_id", which it registers again before every reminder. The id is given
// by the caller; a reminder of the same id is replaced, so every caller cancels
// its ids (RemoveNotification) before it schedules them again.
#include <string>

#include "engine/component.h"
#include "game/services/time_frame.h"

class NotificationSchedule : public engine::Component {
public:
    /// Schedules `massage` under `title` to fire `hoursToFire` units of `timeFrame`
    /// from now (whatever the unit, despite the name). A failure of the service
    /// is not caught: it ends the caller's batch of reminders there.
    void ScheduleNotification(std::string title, std::string massage, int badge, int hoursToFire, std::string data,
                              int Identifire, TimeFrame timeFrame);

private:
    void Schedule_Notification(std::string title, std::string massage, int badge, int hoursToFire, std::string data,
                               int Identifire, TimeFrame timeFrame);
};
