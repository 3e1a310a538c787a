// The persistent notification object of the first scene (the checker with its
// scheduler) and the Demo receiver beside it. Both come with the same scene, so
// Demo subscribes before the checker starts and hears the opening reminder.
#include "game/scenes/scenes.h"
#include "game/services/demo.h"
#include "game/services/notification_recive_checking.h"

namespace scenes {

engine::GameObject& buildNotificationObject(engine::Engine& e) {
    auto& checker = e.create("NotificationReciveChecking");
    checker.add<NotificationSchedule>();
    checker.add<NotificationReciveChecking>();
    e.create("Demo").add<Demo>();
    return checker;
}

} // namespace scenes
