#pragma once
// NotificationReciveChecking: the one reminder object the screens reach through
// Instance(), kept across scene loads. When it starts it clears the reminders
// shown on the desktop and cancels the coin reminders 0..4 (Demo schedules
// them again a second later), then announces the data string of the reminder
// that opened the game, if one did, to NotificationReciveCheckingCallBack.
//
// The spin and daily-reward screens cancel and schedule their own reminders:
//     auto checker = NotificationReciveChecking::Instance();
//     checker->RemoveNotification(9);
//     checker->NotificationSchedule->ScheduleNotification(title, text, 1, 30, "SpinReward_30m", 9, TimeFrame::Min);
#include <string>

#include "engine/event.h"
#include "engine/ref.h"
#include "game/core/singlton.h"
#include "game/services/notification_schedule.h"

/// A subscriber of NotificationReciveCheckingCallBack: takes the opening reminder's data string.
using NotificationRecive = engine::Callback<std::string>;

class NotificationReciveChecking final : public CoustomAdsScriptsByQZ::Singlton<NotificationReciveChecking> {
public:
    /// Hears the data string of the reminder that opened the game.
    static inline engine::Event<std::string> NotificationReciveCheckingCallBack;
    /// The scheduler on the same object; set when this component starts.
    engine::Ref<::NotificationSchedule> NotificationSchedule;

    /// Cancels the reminder with this id, scheduled or shown; failures are dropped.
    void RemoveNotification(int Identifire);

    void start() override;

private:
    void CheckForTrigger();
};
