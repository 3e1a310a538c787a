#include "game/services/notification_recive_checking.h"

#include <exception>

#include "engine/engine.h"
#include "game/services/notifications_system.h"
#include "platform/log.h"

void NotificationReciveChecking::start() {
    NotificationSchedule = getComponent<::NotificationSchedule>();
    // The first access finds this checker, the next one marks its object to
    // survive scene loads: the screens reach it long after the first scene is gone.
    Instance();
    Instance();
    CheckForTrigger();
}

void NotificationReciveChecking::RemoveNotification(int Identifire) {
    try {
        if (platform::notify::NotificationService* service = NotificationsSystem::of(engine())) service->cancel(Identifire);
    } catch (const std::exception& e) {
        platform::log::debug("RemoveNotification ", Identifire, ": ", e.what());
    }
}

void NotificationReciveChecking::CheckForTrigger() {
    platform::notify::NotificationService* service = NotificationsSystem::of(engine());
    if (!service) return;
    try {
        service->cancelAllShown();
    } catch (const std::exception& e) {
        platform::log::debug("Cancelling the shown reminders: ", e.what());
    }
    for (int id : {0, 1, 2, 3, 4}) RemoveNotification(id);

    const std::optional<platform::notify::OpenedFrom> opened = service->openedFrom();
    if (!opened) return;
    platform::log::debug(opened->data);
    if (!NotificationReciveCheckingCallBack.empty()) NotificationReciveCheckingCallBack.raise(opened->data);
}
